#pragma once
// What the desktop and the web adapters share about their engines: the fixed
// voice list, the speech rate rule and the sound's gain rule. Plain C++, so
// that both builds compile the one copy.

#include <string>
#include <vector>

namespace platform {

// One entry of the fixed voice list: alternative spellings of one espeak-ng
// voice (the first the engine accepts is used) and the engine's volume for
// it, which levels the loudness of the voices.
struct VoiceChoice {
    std::vector<std::string> names;
    int level = 100;
};

// The fixed list the voices are taken from, in order. Entries that an engine
// accepts under none of their names are left out.
const std::vector<VoiceChoice>& candidateVoices();

// Each rate step: ten per cent faster (or slower), whatever the engine.
constexpr double kRateStep = 1.1;
// espeak-ng's words a minute at rate 0, and its own limits.
constexpr int kNormalWordsPerMinute = 175;
constexpr int kSlowestWordsPerMinute = 80;
constexpr int kFastestWordsPerMinute = 450;

// espeak-ng's words a minute for a rate setting: 175 * 1.1^rate, within 80 to 450.
int wordsPerMinute(int rate);

// The sound's attenuation, in hundredths of a decibel, and its playback rate.
constexpr int kMinSoundVolume = -10000;
constexpr int kMinSoundFrequency = 100;
constexpr int kMaxSoundFrequency = 200000;

// The gain for an attenuation in hundredths of a decibel: 10^(v/2000),
// never above 1.
double soundGain(int hundredthsOfDecibel);

}  // namespace platform
