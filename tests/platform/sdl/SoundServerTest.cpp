// The audio output through a real sound server: a PulseAudio of the test's
// own, whose sink's output is recorded (PulseServer.h). Skipped when
// PulseAudio is not installed.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/PulseClientConfig.h"
#include "testkit/FileText.h"
#include "tests/platform/sdl/PulseServer.h"

using audiotest::sawtooth;
using platform::sdl::AudioMixer;
using platform::sdl::AudioOutput;
using platform::sdl::AudioOutputProbe;

namespace {

constexpr int kRate = 44100;

bool waitForWake(int code, double seconds)
{
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < Uint32(seconds * 1000)) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 50) && e.type == AudioOutput::wakeEventType() && e.user.code == code) return true;
    }
    return false;
}

// The samples that are not silence: a run of silence inside speech is the
// server running dry (the client late on a busy machine), heard as a gap, not
// as a broken word; what sounds must be the speech, every sample once.
std::vector<int16_t> sounding(const std::vector<int16_t>& s)
{
    std::vector<int16_t> loud;
    for (int16_t v : s)
        if (v != 0) loud.push_back(v);
    return loud;
}

// What the output plays for this speech (left channel): the mixer's own
// output, which the server is to pass on unchanged.
std::vector<int16_t> mixed(const std::vector<int16_t>& speech)
{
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

// Standard error of this process, into a file, for as long as it lives.
class CapturedStderr {
public:
    explicit CapturedStderr(std::string path) : path_(std::move(path))
    {
        std::fflush(stderr);
        saved_ = dup(2);
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            dup2(fd, 2);
            close(fd);
        }
    }
    ~CapturedStderr() { restore(); }
    std::string text()
    {
        restore();
        std::ifstream f(path_);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

private:
    void restore()
    {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

class SoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!audiotest::PulseServer::installed()) GTEST_SKIP() << "PulseAudio is not installed";
        ASSERT_TRUE(server.start()) << "PulseAudio did not start";
        recorder = &server.recorder();
    }

    audiotest::PulseServer server;
    audiotest::SinkRecorder* recorder = nullptr;
};

}  // namespace

TEST_F(SoundServer, SpeechAfterASilenceGetsAFreshStreamAndIsHeardOnceInOrder)
{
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

// The voice question's pattern: the looped sound plays, stops, and a word
// follows on a fresh stream, while the stream before is closed; now and then
// the output closes after a silence. None of it reaches the server in shared
// memory, whose blocks the server would have to take back from each closed
// stream (PulseClientConfig.cpp): it made no block of that kind.
TEST_F(SoundServer, NoneOfTheSoundReachesTheServerInSharedMemory)
{
    const auto word = sawtooth(2205);
    auto music = std::make_shared<platform::sdl::SoundData>();
    music->channels = 2;
    music->rate = 22050;
    music->samples = sawtooth(2 * 22050 / 4);
    ASSERT_EQ(server.blocksMade("IMPORTED"), 0) << "the server's command socket did not answer";
    {
        AudioOutput out;
        out.setSound(music);
        for (int i = 0; i < 6; ++i) {
            out.setSoundPosition(0);
            out.playSound(true);
            SDL_Delay(60);
            out.stopSound();
            out.pushSpeech(word.data(), word.size());
            out.speechQueueEmpty();
            ASSERT_TRUE(waitForWake(1, 3.0));
            SDL_Delay(i == 3 ? 1100 : 50);
            if (out.housekeepingDue() <= 0.0) out.housekeeping();
        }
        EXPECT_GE(AudioOutputProbe::freshStreams(out), 3);
        SDL_Delay(200);
    }
    EXPECT_GT(recorder->soundingFrames(), size_t(6 * 2205)) << "the sound was not heard";
    EXPECT_EQ(server.blocksMade("IMPORTED"), 0) << "blocks were handed over in shared memory";
    EXPECT_EQ(server.blocksMade("POOL_EXTERNAL") + server.blocksMade("USER"), 0)
        << "blocks of a closed stream were taken back";
}

// With shared memory off the user's own client settings still count: the
// configuration made for a client.conf that names the server takes libpulse
// (pactl's) there with no other address given.
TEST_F(SoundServer, TheUsersClientSettingsStillCountWithoutSharedMemory)
{
    if (!audiotest::installed("pactl")) GTEST_SKIP() << "pactl is not installed";
    const std::string user = server.file("home/client.conf");
    testkit::writeFile(user, "autospawn = no\ndefault-server = unix:" + server.socketPath() + "\n");
    const auto made = platform::sdl::configWithoutSharedMemory({user});
    ASSERT_TRUE(made.has_value());
    testkit::writeFile(server.file("made.conf"), *made);
    const std::string command = "env -u PULSE_SERVER PULSE_CLIENTCONFIG=" + server.file("made.conf") +
                                " pactl info > " + server.file("info.txt") + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << testkit::fileText(server.file("info.txt"));
    EXPECT_NE(testkit::fileText(server.file("info.txt")).find("Default Sink: witness"), std::string::npos)
        << testkit::fileText(server.file("info.txt"));
}

// The server ends in the middle of a text (killed, as in a crash) and comes
// back two seconds later: the output is opened again, the rest of the text
// is heard soon after the server is back, from about where it was cut, and
// standard error says when the output went and when it came back.
TEST_F(SoundServer, ATextCutByAServerRestartGoesOnWhenTheServerIsBack)
{
    const auto text = sawtooth(22050 * 5);  // 5 s
    const auto expected = sounding(mixed(text));
    CapturedStderr err(server.file("stderr.txt"));
    AudioOutput out;
    out.pushSpeech(text.data(), text.size());
    out.speechQueueEmpty();
    for (int i = 0; i < 500 && recorder->soundingFrames() < kRate; ++i) SDL_Delay(10);
    ASSERT_GE(recorder->soundingFrames(), size_t(kRate)) << "the text was not heard";

    server.kill();
    SDL_Delay(2000);
    const size_t framesBefore = recorder->frames();
    ASSERT_TRUE(server.start()) << "PulseAudio did not start again";
    const double back = audiotest::monotonic();
    // Heard again within a second of the return on a quiet machine (the
    // benchmark measures it); a busy one may take longer.
    double heardAgain = NAN;
    for (int i = 0; i < 400 && std::isnan(heardAgain); ++i) {
        SDL_Delay(10);
        heardAgain = recorder->firstSoundFrom(framesBefore);
    }
    ASSERT_FALSE(std::isnan(heardAgain)) << "nothing was heard in the 4 s after the server came back";
    EXPECT_LT(heardAgain - back, 3.0);

    ASSERT_TRUE(waitForWake(1, 15.0)) << "the text did not end";
    SDL_Delay(200);
    const auto all = recorder->left();
    const auto before = sounding(std::vector<int16_t>(all.begin(), all.begin() + long(framesBefore)));
    const auto after = sounding(std::vector<int16_t>(all.begin() + long(framesBefore), all.end()));
    // Before the cut: the start of the text, whole.
    ASSERT_LE(before.size(), expected.size());
    for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(before[i], expected[i]) << "sample " << i;
    // After it: the rest, to its end, from about where it was cut (a moment
    // before it: what the lost server had not played is played again).
    // (The server had a block of SDL's and its own short buffer unplayed;
    // the output steps back by four blocks.)
    ASSERT_GT(after.size(), 0u);
    ASSERT_LE(after.size(), expected.size());
    const size_t resumedAt = expected.size() - after.size();
    EXPECT_LE(resumedAt, before.size()) << "samples at the cut were lost";
    EXPECT_GE(resumedAt + 4 * 512, before.size()) << "the text went on far before its cut";
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], expected[resumedAt + i]) << "sample " << i << " after the return";

    const std::string said = err.text();
    EXPECT_NE(said.find("The sound output was lost at "), std::string::npos) << said;
    EXPECT_NE(said.find("The sound output is back at "), std::string::npos) << said;
}

// The server goes while the output is open but silent (the program waits at a
// prompt): the lost device is closed and nothing runs while nothing is to be
// played; a text that comes while the server is away waits for it and is
// heard when it is back, and then nothing runs any more.
TEST_F(SoundServer, AServerThatGoesWhileNothingPlaysIsOpenedAgainForTheNextText)
{
    const auto word = sawtooth(4040);
    const auto expected = sounding(mixed(word));
    CapturedStderr err(server.file("stderr.txt"));
    AudioOutput out;
    out.pushSpeech(word.data(), word.size());
    out.speechQueueEmpty();
    ASSERT_TRUE(waitForWake(1, 3.0));
    SDL_Delay(200);  // the server plays its last samples
    ASSERT_TRUE(AudioOutputProbe::deviceOpen(out));

    server.kill();
    for (int i = 0; i < 300 && AudioOutputProbe::deviceOpen(out); ++i) SDL_Delay(10);
    EXPECT_FALSE(AudioOutputProbe::deviceOpen(out)) << "the lost device was not closed";
    EXPECT_TRUE(AudioOutputProbe::outputLost(out));
    SDL_Delay(500);
    EXPECT_EQ(AudioOutputProbe::reopenAttempts(out), 0) << "tried to open while nothing was to be played";

    out.pushSpeech(word.data(), word.size());
    out.speechQueueEmpty();
    SDL_Delay(500);
    EXPECT_TRUE(out.speechPending()) << "the text did not wait for the server";
    EXPECT_GT(AudioOutputProbe::reopenAttempts(out), 0);
    const size_t framesBefore = recorder->frames();
    ASSERT_TRUE(server.start()) << "PulseAudio did not start again";
    ASSERT_TRUE(waitForWake(1, 5.0)) << "the text was not played once the server was back";
    EXPECT_FALSE(AudioOutputProbe::outputLost(out));
    const int attempts = AudioOutputProbe::reopenAttempts(out);
    SDL_Delay(300);
    EXPECT_EQ(AudioOutputProbe::reopenAttempts(out), attempts) << "went on trying once the output was back";

    const auto all = recorder->left();
    EXPECT_EQ(sounding(std::vector<int16_t>(all.begin(), all.begin() + long(framesBefore))), expected);
    EXPECT_EQ(sounding(std::vector<int16_t>(all.begin() + long(framesBefore), all.end())), expected);
    const std::string said = err.text();
    EXPECT_NE(said.find("The sound output was lost at "), std::string::npos) << said;
    EXPECT_NE(said.find("The sound output is back at "), std::string::npos) << said;
}

// A server that does not come back: what waits for it is dropped after the
// hold (shortened here), so no wait hangs, and standard error says so.
TEST_F(SoundServer, WhatWaitsForAServerThatDoesNotComeBackIsDroppedInTime)
{
    const auto text = sawtooth(22050 * 3);
    CapturedStderr err(server.file("stderr.txt"));
    AudioOutput out;
    AudioOutputProbe::setHoldLimit(out, 0.5);
    out.pushSpeech(text.data(), text.size());
    out.speechQueueEmpty();
    for (int i = 0; i < 500 && recorder->soundingFrames() < kRate / 4; ++i) SDL_Delay(10);
    server.kill();
    ASSERT_TRUE(waitForWake(1, 5.0)) << "the wait for the text hung";
    EXPECT_FALSE(out.speechPending());
    EXPECT_FALSE(AudioOutputProbe::outputLost(out));
    const std::string said = err.text();
    EXPECT_NE(said.find("The sound output was lost at "), std::string::npos) << said;
    EXPECT_NE(said.find("No sound output: the sound output was lost and did not come back"), std::string::npos) << said;
}
