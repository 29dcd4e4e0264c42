#pragma once
// The author's contact lines, in one place: the readme files and the damaged
// sound message use them.

namespace console::contact {

inline constexpr const char* kEmail = "E-mail: tav@corvanworks.example";
inline constexpr const char* kWeb = "Web: www.corvanworks.example";
inline constexpr const char* kTelephone = "Telephone: 555 0142";
inline constexpr const char* kTown = "Corvan Falls";

// The address as the damaged-sound message says it: first named, then
// spelled out letter by letter.
inline constexpr const char* kSpokenAddress = " Please write to tav at corvanworks dot example.";
inline constexpr const char* kSpelledAddress = "t a v, at, c o r v a n w o r k s, dot, e x a m p l e.";

}  // namespace console::contact
