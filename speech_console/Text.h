#pragma once
// Characters of keys and the small text helpers the console needs.

#include <string>

namespace console::text {

// The key's character: the Windows-1252 character with the key's code, in
// lower case, as UTF-8 ("" for codes outside 1 to 255).
std::string keyChar(int virtualKey);
// The upper-case form of one character as keyChar gives it.
std::string upperChar(const std::string& utf8Char);
// Removes and returns the last UTF-8 character of s ("" when empty).
std::string popLastChar(std::string& s);
// Lower case of UTF-8 text ("Éclair" is "éclair"), whatever the locale.
std::string lower(const std::string& s);
// A number as the settings files and some sentences write it: a leading blank
// when it is not negative.
std::string numberText(long long n);
// Reads a whole number, blanks around it skipped; false when the text is not
// one (an empty text reads as 0).
bool parseNumber(const std::string& s, long long& out);

}  // namespace console::text
