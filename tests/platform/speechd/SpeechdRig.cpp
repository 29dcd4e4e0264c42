// The test's own speech-dispatcher (SpeechdServer.h) for a script that runs
// a real program: `speechd_rig DIR` starts it, listening on DIR/speechd.sock
// (so a rig started again in DIR has the same address), and writes into DIR
//   address   the value for SPEECHD_ADDRESS
//   embedded  how many voices the embedded engine has (the server's follow)
//   audible   seconds of sound the server has played so far, kept current
// and runs until SIGTERM or SIGINT. Exit 77 when a tool is missing.

#include <csignal>

#include <cstdio>
#include <fstream>

#include "platform/espeak/EspeakSpeech.h"
#include "tests/platform/sdl/TestAudio.h"
#include "tests/platform/speechd/SpeechdServer.h"

namespace {

volatile std::sig_atomic_t stopped = 0;

void writeFile(const std::string& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name + ".new") << text << "\n";
    std::rename((dir + "/" + name + ".new").c_str(), (dir + "/" + name).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: speechd_rig DIR\n");
        return 2;
    }
    if (std::string missing = speechdtest::missingTools(); !missing.empty()) {
        std::printf("SKIP: %s is not installed\n", missing.c_str());
        return 77;
    }
    const std::string dir = argv[1];
    speechdtest::SpeechdServer server(dir + "/speechd.sock");
    {
        audiotest::CaptureSink sink;
        platform::espeak::EspeakSpeech embedded(sink);
        writeFile(dir, "embedded", std::to_string(embedded.voiceCount()));
    }
    writeFile(dir, "audible", "0");
    writeFile(dir, "address", server.address());
    std::signal(SIGTERM, [](int) { stopped = 1; });
    std::signal(SIGINT, [](int) { stopped = 1; });
    while (!stopped) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        writeFile(dir, "audible", std::to_string(server.audibleSeconds(0)));
    }
    return 0;
}
