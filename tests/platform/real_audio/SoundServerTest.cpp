// The audio output through a real sound server: a PulseAudio of the test's
// own, whose sink's output is recorded (PulseServer.h). Skipped when
// PulseAudio is not installed.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/AudioOutput.h"
#include "tests/platform/real_audio/PulseServer.h"

using audiotest::sawtooth;
using platform::sdl::AudioMixer;
using platform::sdl::AudioOutput;
using platform::sdl::AudioOutputProbe;

namespace {

constexpr int kRate = 44100;

bool waitForWake(int code, double seconds) {
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < Uint32(seconds * 1000)) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 50) && e.type == AudioOutput::wakeEventType() && e.user.code == code)
            return true;
    }
    return false;
}

// The samples that are not silence: a run of silence inside speech is the
// server running dry (the client late on a busy machine), heard as a gap, not
// as a broken word; what sounds must be the speech, every sample once.
std::vector<int16_t> sounding(const std::vector<int16_t>& s) {
    std::vector<int16_t> loud;
    for (int16_t v : s)
        if (v != 0) loud.push_back(v);
    return loud;
}

// What the output plays for this speech (left channel): the mixer's own
// output, which the server is to pass on unchanged.
std::vector<int16_t> mixed(const std::vector<int16_t>& speech) {
    AudioMixer mixer(kRate, 22050);
    mixer.pushSpeech(speech.data(), speech.size());
    mixer.markSpeechEnd();
    std::vector<int16_t> block(2 * 512), left;
    while (mixer.active()) {
        mixer.mix(block.data(), 512);
        for (size_t i = 0; i < 512; ++i) left.push_back(block[2 * i]);
    }
    return left;
}

class SoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!audiotest::PulseServer::installed()) GTEST_SKIP() << "PulseAudio is not installed";
        ASSERT_TRUE(server.start()) << "PulseAudio did not start";
        recorder = &server.recorder();
    }

    audiotest::PulseServer server;
    audiotest::SinkRecorder* recorder = nullptr;
};

}  // namespace

TEST_F(SoundServer, SpeechAfterASilenceGetsAFreshStreamAndIsHeardOnceInOrder) {
    const auto word = sawtooth(4040);  // 40 periods, 0.18 s
    {
        AudioOutput out;
        for (int i = 0; i < 8; ++i) {
            // The output is open and silent when each word comes.
            out.pushSpeech(word.data(), word.size());
            out.speechQueueEmpty();
            ASSERT_TRUE(waitForWake(1, 3.0));
            SDL_Delay(150);
            if (out.housekeepingDue() <= 0.0) out.housekeeping();
        }
        EXPECT_GE(AudioOutputProbe::freshStreams(out), 6) << "speech waited behind the open stream";
        SDL_Delay(300);
    }
    SDL_Delay(200);
    // Every word was played whole, once and in order: what sounded is the
    // output's own samples for the eight words, no sample lost, none twice.
    const auto one = sounding(mixed(word));
    std::vector<int16_t> expected;
    for (int i = 0; i < 8; ++i) expected.insert(expected.end(), one.begin(), one.end());
    const auto heard = sounding(recorder->left());
    ASSERT_EQ(heard.size(), expected.size()) << "samples lost or played twice";
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], expected[i]) << "a broken word at sample " << i << " (word " << i / one.size() << ")";
}
