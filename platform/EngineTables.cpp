#include "platform/EngineTables.h"

#include <algorithm>
#include <cmath>

namespace platform {

const std::vector<VoiceChoice>& candidateVoices()
{
    // Accents (US, British, Scottish, received pronunciation, Caribbean, New
    // York) crossed with variants that change pitch and timbre, so that
    // neighbours in the list differ clearly. espeak-ng 1.51 (and the web
    // engine) names the British voice "en"; later versions also know "en-gb".
    // The levels bring every voice to about the loudness of voice 0 without
    // clipping (measured with espeak-ng 1.51: median pitch in Hz in the
    // comments). Variants that stretch the formants far or shorten the
    // syllables (Annie, Andrea) are hard to follow and left out; every voice
    // keeps voice 0's pace within a few per cent.
    static const std::vector<VoiceChoice> list = {
        {{"en-us"}, 100},                //  0 American, plain male (101)
        {{"en-us+f2"}, 84},              //  1 American female (184)
        {{"en-gb+m1", "en+m1"}, 100},    //  2 British, low rough male (93)
        {{"en-gb-scotland+f4"}, 74},     //  3 Scottish female (170)
        {{"en-gb-x-rp+announcer"}, 84},  //  4 RP, deep male (70)
        {{"en-029+steph"}, 82},          //  5 Caribbean, bright female (178)
        {{"en-us-nyc+klatt"}, 110},      //  6 New York, Klatt synthesiser (102)
        {{"en-gb+f5", "en+f5"}, 95},     //  7 British, breathy female (193)
        {{"en-us+ed"}, 40},              //  8 American, higher male (121)
        {{"en-gb-x-rp+f3"}, 95},         //  9 RP, airy female with an echo (200)
        {{"en-gb-scotland+Storm"}, 56},  // 10 Scottish, low hoarse male (85)
        {{"en-029+Gene"}, 64},           // 11 Caribbean, dark male (95)
        {{"en-us+croak"}, 100},          // 12 American, croaky male (105)
        {{"en-us-nyc+Nguyen"}, 105},     // 13 New York, tenor (143)
        {{"en-gb+zac", "en+zac"}, 54},   // 14 British, child (324)
        {{"en-us+whisperf"}, 96},        // 15 American, whispering
    };
    return list;
}

int wordsPerMinute(int rate)
{
    const double r = std::clamp(rate, -100, 100);
    const double wpm = std::round(kNormalWordsPerMinute * std::pow(kRateStep, r));
    return int(std::clamp(wpm, double(kSlowestWordsPerMinute), double(kFastestWordsPerMinute)));
}

double soundGain(int hundredthsOfDecibel)
{
    const int v = std::clamp(hundredthsOfDecibel, kMinSoundVolume, 0);
    return std::pow(10.0, double(v) / 2000.0);
}

}  // namespace platform
