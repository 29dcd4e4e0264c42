#pragma once
// The one table that turns a browser key press (KeyboardEvent.code and .key)
// into the Windows virtual-key code the programs expect, by the same rules as
// the desktop's table (platform/sdl/KeyTable.h). Plain C++, so the desktop
// build tests it against that table.

#include <string_view>

namespace platform::web {

// The virtual-key code of a key press; 0 for a key that has none in the table.
// `code` names the key's place (KeyboardEvent.code), `key` the symbol the
// layout gives it (KeyboardEvent.key), numLock picks the keypad's digits or
// its navigation codes.
//
// Letters and punctuation follow the layout (the key's symbol, falling back
// to its place when the symbol is not Latin or not US punctuation); digits,
// keypad, function, navigation and modifier keys follow the place.
int virtualKey(std::string_view code, std::string_view key, bool numLock);

// Keys that a browser may keep for itself (F11 for full screen, F12 for its
// developer tools), and Control, which the page leaves to the screen reader
// (it silences speech), have stand-ins that the game never acts on: the Page
// Down key gives F11's code, the Page Up key F12's and the Home key Control's
// (the keypad's Page Up, Page Down and Home, NumLock off, stay what they are;
// End is the game's own skip key).
// The page's help says so. 0 for every other key.
int standIn(std::string_view code);

}  // namespace platform::web
