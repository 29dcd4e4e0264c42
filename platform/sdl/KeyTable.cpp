#include "platform/sdl/KeyTable.h"

namespace platform::sdl {

namespace {

// The US-layout punctuation keys, by the symbol they give without Shift.
int punctuationBySymbol(SDL_Keycode key)
{
    switch (key) {
    case SDLK_SEMICOLON:
        return 186;
    case SDLK_EQUALS:
        return 187;
    case SDLK_COMMA:
        return 188;
    case SDLK_MINUS:
        return 189;
    case SDLK_PERIOD:
        return 190;
    case SDLK_SLASH:
        return 191;
    case SDLK_BACKQUOTE:
        return 192;
    case SDLK_LEFTBRACKET:
        return 219;
    case SDLK_BACKSLASH:
        return 220;
    case SDLK_RIGHTBRACKET:
        return 221;
    case SDLK_QUOTE:
        return 222;
    default:
        return 0;
    }
}

// The same keys by their position on a US keyboard.
int punctuationByPosition(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_SEMICOLON:
        return 186;
    case SDL_SCANCODE_EQUALS:
        return 187;
    case SDL_SCANCODE_COMMA:
        return 188;
    case SDL_SCANCODE_MINUS:
        return 189;
    case SDL_SCANCODE_PERIOD:
        return 190;
    case SDL_SCANCODE_SLASH:
        return 191;
    case SDL_SCANCODE_GRAVE:
        return 192;
    case SDL_SCANCODE_LEFTBRACKET:
        return 219;
    case SDL_SCANCODE_BACKSLASH:
        return 220;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 221;
    case SDL_SCANCODE_APOSTROPHE:
        return 222;
    default:
        return 0;
    }
}

// The keypad: digits and decimal point with NumLock on, the navigation keys
// they carry with it off. Enter is the same either way.
int keypad(SDL_Scancode scancode, bool numLock)
{
    switch (scancode) {
    case SDL_SCANCODE_KP_ENTER:
        return 13;
    case SDL_SCANCODE_KP_0:
        return numLock ? 96 : 45;  // Insert
    case SDL_SCANCODE_KP_1:
        return numLock ? 97 : 35;  // End
    case SDL_SCANCODE_KP_2:
        return numLock ? 98 : 40;  // Down
    case SDL_SCANCODE_KP_3:
        return numLock ? 99 : 34;  // Page Down
    case SDL_SCANCODE_KP_4:
        return numLock ? 100 : 37;  // Left
    case SDL_SCANCODE_KP_5:
        return numLock ? 101 : 0;  // (Clear: not in the table)
    case SDL_SCANCODE_KP_6:
        return numLock ? 102 : 39;  // Right
    case SDL_SCANCODE_KP_7:
        return numLock ? 103 : 36;  // Home
    case SDL_SCANCODE_KP_8:
        return numLock ? 104 : 38;  // Up
    case SDL_SCANCODE_KP_9:
        return numLock ? 105 : 33;  // Page Up
    case SDL_SCANCODE_KP_PERIOD:
        return numLock ? 110 : 46;  // Delete
    default:
        return -1;  // not a keypad key of the table
    }
}

// Keys that mean the same wherever the layout puts its symbols.
int byPosition(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return 112 + (scancode - SDL_SCANCODE_F1);
    // The main keyboard's digit row: 1 to 9, then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    switch (scancode) {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_BACKSPACE:
        return 8;
    case SDL_SCANCODE_TAB:
        return 9;
    case SDL_SCANCODE_RETURN:
        return 13;
    case SDL_SCANCODE_RETURN2:
        return 13;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return 16;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return 17;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return 18;
    case SDL_SCANCODE_ESCAPE:
        return 27;
    case SDL_SCANCODE_SPACE:
        return 32;
    case SDL_SCANCODE_PAGEUP:
        return 33;
    case SDL_SCANCODE_PAGEDOWN:
        return 34;
    case SDL_SCANCODE_END:
        return 35;
    case SDL_SCANCODE_HOME:
        return 36;
    case SDL_SCANCODE_LEFT:
        return 37;
    case SDL_SCANCODE_UP:
        return 38;
    case SDL_SCANCODE_RIGHT:
        return 39;
    case SDL_SCANCODE_DOWN:
        return 40;
    case SDL_SCANCODE_INSERT:
        return 45;
    case SDL_SCANCODE_DELETE:
        return 46;
    default:
        return 0;
    }
}

}  // namespace

int virtualKey(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod)
{
    int code = keypad(scancode, (mod & KMOD_NUM) != 0);
    if (code >= 0) return code;
    code = byPosition(scancode);
    if (code != 0) return code;
    // Letters and punctuation: the symbol the layout gives the key...
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    code = punctuationBySymbol(key);
    if (code != 0) return code;
    // ...or, when that is no Latin letter or US punctuation (a Cyrillic or
    // Greek layout, an accented letter), the key's place on a US keyboard.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    return punctuationByPosition(scancode);
}

}  // namespace platform::sdl
