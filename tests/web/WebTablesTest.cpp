// The web version's key table against the desktop's own: a browser key press
// gives the code an SDL key press of the same key gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/KeyTable.h"
#include "platform/web/WebKeys.h"

namespace {

// One key press as each side sees it: the browser's code and key, SDL's
// scancode and keycode, with NumLock on or off.
struct Press {
    const char* code;
    const char* key;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    bool numLock;
};

const Press kPresses[] = {
    // Letters (with and without Shift: SDL's keycode is the unshifted symbol).
    {"KeyA", "a", SDL_SCANCODE_A, SDLK_a, false},
    {"KeyA", "A", SDL_SCANCODE_A, SDLK_a, false},
    {"KeyZ", "z", SDL_SCANCODE_Z, SDLK_z, true},
    {"KeyS", "s", SDL_SCANCODE_S, SDLK_s, false},
    // AZERTY: the key in QWERTY's Q place gives an A.
    {"KeyQ", "a", SDL_SCANCODE_Q, SDLK_a, false},
    // A Cyrillic layout: no Latin symbol, so the place counts.
    {"KeyF", "\xd0\xb0", SDL_SCANCODE_F, 0x430, false},
    // The digit row follows the place, also on AZERTY (where it gives &).
    {"Digit1", "1", SDL_SCANCODE_1, SDLK_1, false},
    {"Digit1", "&", SDL_SCANCODE_1, SDLK_AMPERSAND, false},
    {"Digit0", "0", SDL_SCANCODE_0, SDLK_0, false},
    {"Digit9", "(", SDL_SCANCODE_9, SDLK_9, false},
    // Function, navigation and modifier keys.
    {"F1", "F1", SDL_SCANCODE_F1, SDLK_F1, false},
    {"F2", "F2", SDL_SCANCODE_F2, SDLK_F2, false},
    {"F3", "F3", SDL_SCANCODE_F3, SDLK_F3, false},
    {"F10", "F10", SDL_SCANCODE_F10, SDLK_F10, false},
    {"F11", "F11", SDL_SCANCODE_F11, SDLK_F11, false},
    {"F12", "F12", SDL_SCANCODE_F12, SDLK_F12, false},
    {"Backspace", "Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false},
    {"Tab", "Tab", SDL_SCANCODE_TAB, SDLK_TAB, false},
    {"Enter", "Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, false},
    {"ShiftLeft", "Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false},
    {"ShiftRight", "Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false},
    {"ControlLeft", "Control", SDL_SCANCODE_LCTRL, SDLK_LCTRL, false},
    {"ControlRight", "Control", SDL_SCANCODE_RCTRL, SDLK_RCTRL, false},
    {"AltLeft", "Alt", SDL_SCANCODE_LALT, SDLK_LALT, false},
    {"AltRight", "AltGraph", SDL_SCANCODE_RALT, SDLK_RALT, false},
    {"Escape", "Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false},
    {"Space", " ", SDL_SCANCODE_SPACE, SDLK_SPACE, false},
    {"PageUp", "PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, false},
    {"PageDown", "PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, false},
    {"End", "End", SDL_SCANCODE_END, SDLK_END, false},
    {"Home", "Home", SDL_SCANCODE_HOME, SDLK_HOME, false},
    {"ArrowLeft", "ArrowLeft", SDL_SCANCODE_LEFT, SDLK_LEFT, false},
    {"ArrowUp", "ArrowUp", SDL_SCANCODE_UP, SDLK_UP, false},
    {"ArrowRight", "ArrowRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT, false},
    {"ArrowDown", "ArrowDown", SDL_SCANCODE_DOWN, SDLK_DOWN, false},
    {"Insert", "Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, false},
    {"Delete", "Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, false},
    // The keypad, NumLock on and off.
    {"Numpad0", "0", SDL_SCANCODE_KP_0, SDLK_KP_0, true},
    {"Numpad7", "7", SDL_SCANCODE_KP_7, SDLK_KP_7, true},
    {"Numpad9", "9", SDL_SCANCODE_KP_9, SDLK_KP_9, true},
    {"Numpad0", "Insert", SDL_SCANCODE_KP_0, SDLK_KP_0, false},
    {"Numpad1", "End", SDL_SCANCODE_KP_1, SDLK_KP_1, false},
    {"Numpad2", "ArrowDown", SDL_SCANCODE_KP_2, SDLK_KP_2, false},
    {"Numpad3", "PageDown", SDL_SCANCODE_KP_3, SDLK_KP_3, false},
    {"Numpad4", "ArrowLeft", SDL_SCANCODE_KP_4, SDLK_KP_4, false},
    {"Numpad5", "Clear", SDL_SCANCODE_KP_5, SDLK_KP_5, false},
    {"Numpad6", "ArrowRight", SDL_SCANCODE_KP_6, SDLK_KP_6, false},
    {"Numpad7", "Home", SDL_SCANCODE_KP_7, SDLK_KP_7, false},
    {"Numpad8", "ArrowUp", SDL_SCANCODE_KP_8, SDLK_KP_8, false},
    {"Numpad9", "PageUp", SDL_SCANCODE_KP_9, SDLK_KP_9, false},
    {"NumpadDecimal", ".", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, true},
    {"NumpadDecimal", "Delete", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false},
    {"NumpadEnter", "Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, false},
    {"NumpadEnter", "Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true},
    // US punctuation by symbol, and by place where the symbol is another.
    {"Semicolon", ";", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, false},
    {"Semicolon", "\xc3\xb6", SDL_SCANCODE_SEMICOLON, 0xf6, false},  // German layout: o umlaut
    {"Equal", "=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, false},
    {"Comma", ",", SDL_SCANCODE_COMMA, SDLK_COMMA, false},
    {"Minus", "-", SDL_SCANCODE_MINUS, SDLK_MINUS, false},
    {"Period", ".", SDL_SCANCODE_PERIOD, SDLK_PERIOD, false},
    {"Slash", "/", SDL_SCANCODE_SLASH, SDLK_SLASH, false},
    {"Backquote", "`", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, false},
    {"BracketLeft", "[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, false},
    {"Backslash", "\\", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, false},
    {"BracketRight", "]", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, false},
    {"Quote", "'", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, false},
    // Keys that have no code in the table.
    {"CapsLock", "CapsLock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, false},
    {"PrintScreen", "PrintScreen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, false},
    {"F13", "F13", SDL_SCANCODE_F13, SDLK_F13, false},
};

TEST(WebKeys, EveryKeyGivesTheDesktopsCode)
{
    for (const Press& p : kPresses) {
        const uint16_t mod = p.numLock ? KMOD_NUM : KMOD_NONE;
        EXPECT_EQ(platform::web::virtualKey(p.code, p.key, p.numLock),
                  platform::sdl::virtualKey(p.keycode, p.scancode, mod))
            << p.code << " " << p.key << (p.numLock ? " with NumLock" : "");
    }
}

TEST(WebKeys, PageUpDownAndHomeStandInForF12F11AndControl)
{
    EXPECT_EQ(platform::web::standIn("PageDown"), 122);
    EXPECT_EQ(platform::web::standIn("PageUp"), 123);
    EXPECT_EQ(platform::web::standIn("Home"), 17);
    // End is the game's own skip key; the keypad's Page Up, Down and Home
    // (NumLock off) and every other key stay themselves.
    EXPECT_EQ(platform::web::standIn("End"), 0);
    EXPECT_EQ(platform::web::standIn("Numpad9"), 0);
    EXPECT_EQ(platform::web::standIn("Numpad3"), 0);
    EXPECT_EQ(platform::web::standIn("Numpad7"), 0);
    EXPECT_EQ(platform::web::standIn("ControlLeft"), 0);
    EXPECT_EQ(platform::web::standIn("F11"), 0);
}

}  // namespace
