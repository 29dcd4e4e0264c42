#pragma once
// The voices of the web version: the desktop's list (platform/espeak), in the
// same order with the same levels, and the same rate scale. The desktop
// build checks both against the desktop's own (tests/web). Plain C++.

#include <string>
#include <vector>

namespace platform::web {

struct VoiceChoice {
    // Alternative spellings of one voice; the first the engine accepts is used.
    std::vector<std::string> names;
    // The engine's volume for it, which levels the loudness of the voices.
    int level = 100;
};

const std::vector<VoiceChoice>& candidateVoices();

// Words a minute for a rate setting: 175 * 1.1^rate, within 80 to 450.
int wordsPerMinute(int rate);

}  // namespace platform::web
