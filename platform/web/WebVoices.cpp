/*
 * Holds the ordered list of candidate voices with their levels, and turns a rate setting into
 * words a minute.
 */
#include "platform/web/WebVoices.h"

#include <algorithm>
#include <cmath>

namespace platform::web {

// The engine's answer refers to voices by their index here, so the order ties each accepted name
// to its level. The list is built on the first call.
const std::vector<VoiceChoice>& candidateVoices()
{
    // The web engine, like espeak-ng 1.51, names the British voice "en".
    static const std::vector<VoiceChoice> list = {
        {{"en-us"}, 100},
        {{"en-us+f2"}, 84},
        {{"en-gb+m1", "en+m1"}, 100},
        {{"en-gb-scotland+f4"}, 74},
        {{"en-gb-x-rp+announcer"}, 84},
        {{"en-029+steph"}, 82},
        {{"en-us-nyc+klatt"}, 110},
        {{"en-gb+f5", "en+f5"}, 95},
        {{"en-us+ed"}, 40},
        {{"en-gb-x-rp+f3"}, 95},
        {{"en-gb-scotland+Storm"}, 56},
        {{"en-029+Gene"}, 64},
        {{"en-us+croak"}, 100},
        {{"en-us-nyc+Nguyen"}, 105},
        {{"en-gb+zac", "en+zac"}, 54},
        {{"en-us+whisperf"}, 96},
    };
    return list;
}

int wordsPerMinute(int rate)
{
    constexpr int kNormalWpm = 175;
    constexpr double kRateStep = 1.1;
    constexpr double kMinimum = 80;   // the engine's own limits
    constexpr double kMaximum = 450;
    const double r = std::clamp(rate, -100, 100);
    // Rate 0 gives 175 and 9 gives 413; 10 gives 454, cut to 450, and -9 gives 74, raised to 80.
    const double wpm = std::round(kNormalWpm * std::pow(kRateStep, r));
    return int(std::clamp(wpm, kMinimum, kMaximum));
}

}  // namespace platform::web
