#include "platform/web/WebKeys.h"

namespace platform::web {

namespace {

struct Entry {
    std::string_view name;
    int code;
};

// The US-layout punctuation codes, by symbol and by place.
constexpr Entry kPunctuationBySymbol[] = {
    {";", 186}, {"=", 187}, {",", 188},  {"-", 189}, {".", 190}, {"/", 191},
    {"`", 192}, {"[", 219}, {"\\", 220}, {"]", 221}, {"'", 222},
};
constexpr Entry kPunctuationByPlace[] = {
    {"Semicolon", 186}, {"Equal", 187},        {"Comma", 188},     {"Minus", 189},
    {"Period", 190},    {"Slash", 191},        {"Backquote", 192}, {"BracketLeft", 219},
    {"Backslash", 220}, {"BracketRight", 221}, {"Quote", 222},
};

// Keys that mean the same wherever the layout puts its symbols.
constexpr Entry kByPlace[] = {
    {"Backspace", 8},     {"Tab", 9},      {"Enter", 13},    {"ShiftLeft", 16}, {"ShiftRight", 16}, {"ControlLeft", 17},
    {"ControlRight", 17}, {"AltLeft", 18}, {"AltRight", 18}, {"Escape", 27},    {"Space", 32},      {"PageUp", 33},
    {"PageDown", 34},     {"End", 35},     {"Home", 36},     {"ArrowLeft", 37}, {"ArrowUp", 38},    {"ArrowRight", 39},
    {"ArrowDown", 40},    {"Insert", 45},  {"Delete", 46},
};

// The keypad with NumLock off: the navigation keys its digits carry
// (Numpad5, Clear, has none).
constexpr Entry kKeypadNavigation[] = {
    {"Numpad0", 45}, {"Numpad1", 35}, {"Numpad2", 40}, {"Numpad3", 34}, {"Numpad4", 37},       {"Numpad5", 0},
    {"Numpad6", 39}, {"Numpad7", 36}, {"Numpad8", 38}, {"Numpad9", 33}, {"NumpadDecimal", 46},
};

template <std::size_t N> int lookUp(const Entry (&table)[N], std::string_view name)
{
    for (const Entry& e : table)
        if (e.name == name) return e.code;
    return -1;
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// A single digit after prefix ("Digit7", "Numpad7"), or -1.
int digitAfter(std::string_view code, std::string_view prefix)
{
    if (code.size() != prefix.size() + 1 || !startsWith(code, prefix)) return -1;
    const char c = code.back();
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// -1 when the key is not on the keypad.
int keypad(std::string_view code, bool numLock)
{
    if (code == "NumpadEnter") return 13;
    const int digit = digitAfter(code, "Numpad");
    if (numLock && digit >= 0) return 96 + digit;
    if (numLock && code == "NumpadDecimal") return 110;
    return lookUp(kKeypadNavigation, code);
}

int byPlace(std::string_view code)
{
    // F1 to F12.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= 12 ? 111 + n : 0;
    }
    const int digit = digitAfter(code, "Digit");
    if (digit >= 0) return '0' + digit;
    const int code2 = lookUp(kByPlace, code);
    return code2 > 0 ? code2 : 0;
}

}  // namespace

int virtualKey(std::string_view code, std::string_view key, bool numLock)
{
    int vk = keypad(code, numLock);
    if (vk >= 0) return vk;
    vk = byPlace(code);
    if (vk != 0) return vk;
    // Letters and punctuation: the symbol the layout gives the key...
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
        if (c >= 'A' && c <= 'Z') return c;
        vk = lookUp(kPunctuationBySymbol, key);
        if (vk > 0) return vk;
    }
    // ...or, when that is no Latin letter or US punctuation, the key's
    // place on a US keyboard.
    if (code.size() == 4 && startsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z') return code[3];
    vk = lookUp(kPunctuationByPlace, code);
    return vk > 0 ? vk : 0;
}

int standIn(std::string_view code)
{
    if (code == "PageDown") return 122;
    if (code == "PageUp") return 123;
    if (code == "Home") return 17;
    return 0;
}

}  // namespace platform::web
