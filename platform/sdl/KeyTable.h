#pragma once
// The one table that turns an SDL key press into the Windows virtual-key code
// the programs expect.

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

namespace platform::sdl {

// The virtual-key code of a key press; 0 for a key that has none in the table.
// `mod` is the SDL modifier state of the event (only NumLock matters: it picks
// the keypad's digits or its navigation codes).
//
// Layout: letters and punctuation follow the keyboard layout (the key's
// symbol, falling back to its position when the symbol is not Latin); digits,
// keypad, function, navigation and modifier keys follow the key's position.
int virtualKey(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod);

}  // namespace platform::sdl
