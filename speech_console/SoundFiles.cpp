/*
 * Walks the bytes once, noting only where the last field starts.
 */
#include "speech_console/SoundFiles.h"

namespace console::sound_files {

FieldCount countFields(std::string_view bytes)
{
    long separators = 0;
    std::size_t fieldStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != ',' && c != '\n' && c != '\r') continue;
        // Steps over the '\n' as well, so "a\r\nb" gives 2 fields, not 3.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        ++separators;
        fieldStart = i + 1;
    }
    return {separators + 1, bytes.size() - fieldStart};
}

}  // namespace console::sound_files
