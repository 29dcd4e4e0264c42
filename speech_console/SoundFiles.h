#pragma once
// How the start-up check reads a recording as a text of fields: a program
// that wants more than a size checked names the count it expects (see
// console::CheckedSound).

#include <cstddef>
#include <string_view>

namespace console::sound_files {

struct FieldCount {
    long fields;                  // separators + 1
    std::size_t lastFieldLength;  // bytes after the last separator
};

// Reads bytes from start to end as a text of fields separated by ',', '\n'
// or '\r', a "\r\n" counting as one separator. An empty text is one empty
// field.
FieldCount countFields(std::string_view bytes);

}  // namespace console::sound_files
