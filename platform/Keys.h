#pragma once
// Keys by name. The values are the Windows virtual-key codes that the window
// adapters deliver and that the trace records, so a Key converts to and from
// its code without a table.

namespace platform {

enum class Key : int {
    None = -1,  // no key waits: the key state is empty
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Shift = 16,
    Control = 17,
    Alt = 18,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    Digit0 = 48,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A = 65,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Keypad0 = 96,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadDecimal = 110,
    F1 = 112,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Semicolon = 186,
    Equals = 187,
    Comma = 188,
    Minus = 189,
    Period = 190,
    Slash = 191,
    Backquote = 192,
    LeftBracket = 219,
    Backslash = 220,
    RightBracket = 221,
    Quote = 222,
};

constexpr Key keyOf(int virtualKey)
{
    return static_cast<Key>(virtualKey);
}
constexpr int codeOf(Key key)
{
    return static_cast<int>(key);
}

constexpr bool isLetter(Key key)
{
    return key >= Key::A && key <= Key::Z;
}
// The main keyboard's digits, not the keypad's.
constexpr bool isMainDigit(Key key)
{
    return key >= Key::Digit0 && key <= Key::Digit9;
}
// 0 to 9 for a main-keyboard digit, -1 for any other key.
constexpr int digitOf(Key key)
{
    return isMainDigit(key) ? codeOf(key) - codeOf(Key::Digit0) : -1;
}
constexpr Key mainDigit(int digit)
{
    return keyOf(codeOf(Key::Digit0) + digit);
}

}  // namespace platform
