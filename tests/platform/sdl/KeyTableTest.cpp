// The key table: SDL key presses to Windows virtual-key codes.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/sdl/KeyTable.h"

namespace {

using platform::sdl::virtualKey;

// Checks that virtualKey turns an SDL key code, scancode and modifier state into the expected
// Windows virtual-key code. Each row of a table becomes one named test through a parameterized
// fixture, and a separate test walks the runs of letters, digits and function keys by arithmetic.
// The rows also settle which input decides: the key code where it names a known key, the scancode
// where it doesn't, and NumLock for the keypad's digits and decimal point. An expected value of 0
// means that the key has no code.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    uint16_t mod;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Holds no state of its own; it only ties the rows to the test below.
class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, GivesTheVirtualKeyCode)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(virtualKey(c.key, c.scancode, c.mod), c.expected) << c.name;
}

// Both constants have the type of the mod field, which keeps the rows short and free of narrowing
// inside the braces.
constexpr uint16_t kNone = KMOD_NONE;
// NumLock changes the result for the keypad's digits and decimal point: keypad 5 gives 101 with it
// and 0 without. The main 5 still gives 53, and keypad Enter gives 13 either way.
constexpr uint16_t kNum = KMOD_NUM;

// Rows whose key code and scancode disagree show the order of choice. The key code of A at the
// place of Q gives 65, so the letter wins over the place. Cyrillic 0x0444 has no code of its own,
// so scancode A gives 65, and 0xF6 on the semicolon key gives 186 in the same way. A new row needs
// a name that stays unique once its spaces have become underscores, since the name becomes part of
// a test name.
const KeyCase kCases[] = {
    // Letters, whatever Shift or CapsLock say.
    {"a", SDLK_a, SDL_SCANCODE_A, kNone, 65},
    {"z", SDLK_z, SDL_SCANCODE_Z, kNone, 90},
    {"shifted m", SDLK_m, SDL_SCANCODE_M, KMOD_LSHIFT, 77},
    {"capslocked q", SDLK_q, SDL_SCANCODE_Q, KMOD_CAPS, 81},
    // Layouts: AZERTY's A sits where QWERTY has Q; a Cyrillic letter falls
    // back to its place; AZERTY's digit row still gives digits.
    {"azerty a", SDLK_a, SDL_SCANCODE_Q, kNone, 65},
    {"cyrillic ef", 0x0444, SDL_SCANCODE_A, kNone, 65},
    {"azerty ampersand is 1", SDLK_AMPERSAND, SDL_SCANCODE_1, kNone, 49},
    {"azerty m on the semicolon key", SDLK_m, SDL_SCANCODE_SEMICOLON, kNone, 77},
    {"german o umlaut on the semicolon key", 0xF6, SDL_SCANCODE_SEMICOLON, kNone, 186},
    // Main-keyboard digits.
    {"0", SDLK_0, SDL_SCANCODE_0, kNone, 48},
    {"1", SDLK_1, SDL_SCANCODE_1, kNone, 49},
    {"5 with numlock", SDLK_5, SDL_SCANCODE_5, kNum, 53},
    {"9", SDLK_9, SDL_SCANCODE_9, kNone, 57},
    // Keypad with NumLock on: digits 96-105, decimal point 110.
    {"kp0 on", SDLK_KP_0, SDL_SCANCODE_KP_0, kNum, 96},
    {"kp1 on", SDLK_KP_1, SDL_SCANCODE_KP_1, kNum, 97},
    {"kp5 on", SDLK_KP_5, SDL_SCANCODE_KP_5, kNum, 101},
    {"kp9 on", SDLK_KP_9, SDL_SCANCODE_KP_9, kNum, 105},
    {"kp decimal on", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNum, 110},
    {"kp1 on with shift", SDLK_KP_1, SDL_SCANCODE_KP_1, kNum | KMOD_LSHIFT, 97},
    // Keypad with NumLock off: the navigation codes.
    {"kp0 off is insert", SDLK_KP_0, SDL_SCANCODE_KP_0, kNone, 45},
    {"kp1 off is end", SDLK_KP_1, SDL_SCANCODE_KP_1, kNone, 35},
    {"kp2 off is down", SDLK_KP_2, SDL_SCANCODE_KP_2, kNone, 40},
    {"kp3 off is page down", SDLK_KP_3, SDL_SCANCODE_KP_3, kNone, 34},
    {"kp4 off is left", SDLK_KP_4, SDL_SCANCODE_KP_4, kNone, 37},
    {"kp5 off has no code", SDLK_KP_5, SDL_SCANCODE_KP_5, kNone, 0},
    {"kp6 off is right", SDLK_KP_6, SDL_SCANCODE_KP_6, kNone, 39},
    {"kp7 off is home", SDLK_KP_7, SDL_SCANCODE_KP_7, kNone, 36},
    {"kp8 off is up", SDLK_KP_8, SDL_SCANCODE_KP_8, kNone, 38},
    {"kp9 off is page up", SDLK_KP_9, SDL_SCANCODE_KP_9, kNone, 33},
    {"kp decimal off is delete", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, kNone, 46},
    // Both Enter keys.
    {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, kNone, 13},
    {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kNone, 13},
    {"keypad enter with numlock", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kNum, 13},
    // Function keys.
    {"f1", SDLK_F1, SDL_SCANCODE_F1, kNone, 112},
    {"f2", SDLK_F2, SDL_SCANCODE_F2, kNone, 113},
    {"f3", SDLK_F3, SDL_SCANCODE_F3, kNone, 114},
    {"f11", SDLK_F11, SDL_SCANCODE_F11, kNone, 122},
    {"f12", SDLK_F12, SDL_SCANCODE_F12, kNone, 123},
    // Modifiers, both of each.
    {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 16},
    {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, 16},
    {"left control", SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, 17},
    {"right control", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, 17},
    {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, 18},
    {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT, 18},
    {"altgr", SDLK_MODE, SDL_SCANCODE_RALT, kNone, 18},
    // Editing and navigation.
    {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, kNone, 8},
    {"tab", SDLK_TAB, SDL_SCANCODE_TAB, kNone, 9},
    {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, kNone, 27},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, kNone, 32},
    {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, kNone, 33},
    {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, kNone, 34},
    {"end", SDLK_END, SDL_SCANCODE_END, kNone, 35},
    {"home", SDLK_HOME, SDL_SCANCODE_HOME, kNone, 36},
    {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, kNone, 37},
    {"up", SDLK_UP, SDL_SCANCODE_UP, kNone, 38},
    {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, kNone, 39},
    {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, kNone, 40},
    {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, kNone, 45},
    {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, kNone, 46},
    // US-layout punctuation.
    {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, kNone, 186},
    {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, kNone, 187},
    {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, kNone, 188},
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, kNone, 189},
    {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, kNone, 190},
    {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, kNone, 191},
    {"backquote", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, kNone, 192},
    {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, kNone, 219},
    {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, kNone, 220},
    {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, kNone, 221},
    {"quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, kNone, 222},
    {"shifted semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_LSHIFT, 186},
    // Keys with no code in the table.
    {"caps lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, kNone, 0},
    {"num lock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, kNone, 0},
    {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, kNum, 0},
    {"f13", SDLK_F13, SDL_SCANCODE_F13, kNone, 0},
    {"left gui", SDLK_LGUI, SDL_SCANCODE_LGUI, kNone, 0},
    {"unknown", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, kNone, 0},
};

// Every row runs as a test of its own, so one wrong code doesn't hide the others.
INSTANTIATE_TEST_SUITE_P(Cases, KeyTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "kp1 off is end" becomes "kp1_off_is_end". The cast
                             // matters because isalnum is undefined for negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(KeyTableRanges, EveryLetterAndDigit)
{
    // SDL numbers the letters in sequence both as key codes and as scancodes, so one offset serves
    // both: 25 gives Z and 90.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(virtualKey(SDLK_a + i, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), kNone), 65 + i);
    // Starts at 1 and stops at 9, because SDL places the scancode of 0 after that of 9, while the
    // Windows code for 0 comes before that for 1. The table has a row for 0.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(virtualKey(SDLK_1 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), kNone), 49 + i);
    // F1 to F12 are consecutive in SDL, and offset 11 gives 123. F13 is left to the table, which
    // expects no code for it.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(virtualKey(SDLK_F1 + i, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), kNone), 112 + i);
}

}  // namespace
