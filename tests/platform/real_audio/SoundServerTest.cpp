// The audio output through a real sound server: a PulseAudio of the test's
// own with a null sink, whose monitor is recorded. Skipped when PulseAudio
// or parec is not installed.

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/AudioOutput.h"
#include "tests/platform/real_audio/TestAudio.h"

extern char** environ;

using platform::sdl::AudioOutput;
using platform::sdl::AudioOutputProbe;

namespace {

bool installed(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Starts a program with standard output to `out` ("" for /dev/null).
pid_t start(const std::vector<std::string>& args, const std::string& out = "") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

bool waitForWake(int code, double seconds) {
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < Uint32(seconds * 1000)) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 50) && e.type == AudioOutput::wakeEventType() && e.user.code == code)
            return true;
    }
    return false;
}

// A sawtooth from -8000 to 8000 in steps of 160, as speech at 22,050 Hz.
std::vector<int16_t> sawtooth(size_t samples) {
    std::vector<int16_t> s(samples);
    for (size_t i = 0; i < samples; ++i) s[i] = int16_t(-8000 + 160 * int(i % 101));
    return s;
}

class SoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!installed("pulseaudio") || !installed("parec")) GTEST_SKIP() << "PulseAudio is not installed";
        mkdir(dir.file("run").c_str(), 0700);
        mkdir(dir.file("home").c_str(), 0700);
        audiotest::writeText(dir.file("server.pa"),
                             "load-module module-null-sink sink_name=test rate=44100 channels=2\n"
                             "load-module module-native-protocol-unix socket=" + socket +
                                 " auth-anonymous=1\nset-default-sink test\n");
        server = start({"pulseaudio", "-n", "-F", dir.file("server.pa"), "--daemonize=no", "--exit-idle-time=-1",
                        "--use-pid-file=no"});
        for (int i = 0; i < 200 && access(socket.c_str(), F_OK) != 0; ++i) SDL_Delay(25);
        if (access(socket.c_str(), F_OK) != 0) GTEST_SKIP() << "PulseAudio did not start";
        recorder = start({"parec", "-d", "test.monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                          "--latency-msec=5"},
                         dir.file("monitor.raw"));
        SDL_Delay(300);
    }
    void TearDown() override {
        stop(recorder);
        stop(server);
    }
    // The left channel recorded so far.
    std::vector<int16_t> recorded() {
        auto stereo = audiotest::readRaw(dir.file("monitor.raw"));
        std::vector<int16_t> left;
        for (size_t i = 0; i + 1 < stereo.size(); i += 2) left.push_back(stereo[i]);
        return left;
    }

    audiotest::TempDir dir;
    std::string socket = dir.file("pulse.socket");
    audiotest::ScopedEnv home{"HOME", dir.file("home")};
    audiotest::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.file("run")};
    audiotest::ScopedEnv serverAddress{"PULSE_SERVER", "unix:" + socket};
    audiotest::ScopedEnv driver{"SDL_AUDIODRIVER", "pulseaudio"};
    pid_t server = -1, recorder = -1;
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
    // Every word was played once and in order: eight runs of sound, each a
    // clean sawtooth of 40 periods (twice the samples at 44,100 Hz).
    const auto left = recorded();
    std::vector<std::pair<size_t, size_t>> words;
    size_t quiet = 1000;
    for (size_t i = 0; i < left.size(); ++i) {
        const bool loud = std::abs(int(left[i])) > 0;
        if (loud && quiet >= 500) words.push_back({i, i});
        if (loud) words.back().second = i;
        quiet = loud ? 0 : quiet + 1;
    }
    ASSERT_EQ(words.size(), 8u);
    for (const auto& [first, last] : words) {
        // Rising by 80 a frame (160 a sample, interpolated), falling back
        // once a period (over two frames). A run of silence inside is the
        // server running dry on a busy machine: the word goes on after it
        // where it stopped, and the run is not counted.
        int wraps = 0;
        bool falling = false;
        size_t gaps = 0, previous = first;
        for (size_t i = first + 1; i <= last; ++i) {
            size_t zeros = 0;
            while (i + zeros <= last && left[i + zeros] == 0) ++zeros;
            if (zeros >= 8) {
                gaps += zeros;
                i += zeros - 1;
                continue;
            }
            const int step = int(left[i]) - int(left[previous]);
            previous = i;
            if (step < -1000) {
                if (!falling) ++wraps;
                falling = true;
                continue;
            }
            falling = false;
            ASSERT_LE(std::abs(step), 161) << "a broken word at frame " << i;
        }
        // Whole to its last sample, and never longer; the server may start
        // a new stream a moment into its first samples (the null sink's
        // monitor does, when the sink rewinds for it).
        const size_t length = last - first - gaps;
        EXPECT_EQ(left[last], 8000) << "the word at " << first << " lost its end";
        EXPECT_LE(length, size_t(2 * 4040 + 4));
        EXPECT_GE(length, size_t(2 * 4040 - 4 * 44)) << "the word at " << first << " lost its start";
        EXPECT_GE(wraps, 38);
    }
}
