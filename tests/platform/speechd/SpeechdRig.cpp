// A speech server of the test's own for a script that runs a real program.
// `speechd_rig DIR` starts a speech-dispatcher (SpeechdServer.h), `speechd_rig
// DIR stuck` a server that takes texts and never reports their end
// (StuckServer.h). Either listens on DIR/speechd.sock (so a rig started
// again in DIR has the same address) and writes into DIR
//   address   the value for SPEECHD_ADDRESS
//   embedded  how many voices the embedded engine has (the server's follow)
//   audible   speech-dispatcher: seconds of sound it has played so far
//   texts     the stuck server: how many texts it has taken so far
// (the last two kept current), and runs until SIGTERM or SIGINT. Exit 77
// when a tool speech-dispatcher needs is missing.

#include <csignal>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/espeak/EspeakSpeech.h"
#include "tests/platform/sdl/TestAudio.h"
#include "tests/platform/speechd/SpeechdServer.h"
#include "tests/platform/speechd/StuckServer.h"

namespace {

volatile std::sig_atomic_t stopped = 0;

void writeFile(const std::string& dir, const std::string& name, const std::string& text)
{
    std::ofstream(dir + "/" + name + ".new") << text << "\n";
    std::rename((dir + "/" + name + ".new").c_str(), (dir + "/" + name).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    const bool stuck = argc == 3 && std::string(argv[2]) == "stuck";
    if (argc != 2 && !stuck) {
        std::fprintf(stderr, "usage: speechd_rig DIR [stuck]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string socket = dir + "/speechd.sock";
    std::unique_ptr<speechdtest::SpeechdServer> real;
    std::unique_ptr<speechdtest::StuckServer> broken;
    std::string address, counter;
    std::function<std::string()> count;
    if (stuck) {
        broken = std::make_unique<speechdtest::StuckServer>(socket, speechdtest::StuckServer::Mode::kNeverEnds);
        address = broken->address();
        counter = "texts";
        count = [&] { return std::to_string(broken->texts().size()); };
    } else {
        if (std::string missing = speechdtest::missingTools(); !missing.empty()) {
            std::printf("SKIP: %s is not installed\n", missing.c_str());
            return 77;
        }
        real = std::make_unique<speechdtest::SpeechdServer>(socket);
        address = real->address();
        counter = "audible";
        count = [&] { return std::to_string(real->audibleSeconds(0)); };
    }
    {
        audiotest::CaptureSink sink;
        platform::espeak::EspeakSpeech embedded(sink);
        writeFile(dir, "embedded", std::to_string(embedded.voiceCount()));
    }
    writeFile(dir, counter, "0");
    writeFile(dir, "address", address);
    std::signal(SIGTERM, [](int) { stopped = 1; });
    std::signal(SIGINT, [](int) { stopped = 1; });
    while (!stopped) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        writeFile(dir, counter, count());
    }
    return 0;
}
