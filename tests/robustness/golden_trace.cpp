// golden_trace: plays a fixed set of sessions of both programs on the
// simulated platform and compares a digest of everything they did with the
// value kept below. The sessions: seeded whole games by the automatic player
// (keys nobody expects, saves and resumes, all seat counts), the scripted
// sessions of the fuzz corpus (forced draws, settings keys, the escape menu)
// and menu sessions over a folder of programs. What is digested: every trace
// line (time, event, text) and, after each session, the name and bytes of
// every file in the data folder. So any change to a spoken word, a sound, a
// pause or a file changes the digest.
//
//   golden_trace [--write FILE]   (FILE gets the whole text that is digested)
//
// Exit status 0 when the digest is the golden one, 1 when it is not.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "testkit/AutoPlayer.h"
#include "testkit/TeeBuf.h"
#include "board_game/Game.h"
#include "game_menu/Menu.h"
#include "platform/sim/SimMain.h"
#include "platform/sim/SimPlatform.h"
#include "tests/robustness/FolderChecks.h"

namespace fs = std::filesystem;

namespace {

// The digest of the sessions as the programs play them now. Change it only in
// a commit that means to change what the programs do, and say so there.
constexpr std::uint64_t kGoldenDigest = 0xacae70cd483fe5d5ULL;

constexpr int kGames = 12;
constexpr int kSessionLimit = 40;

// FNV-1a, 64 bits: enough to tell two traces apart, and the same everywhere.
class Digest {
public:
    void add(const std::string& text)
    {
        for (unsigned char c : text) {
            value_ ^= c;
            value_ *= 0x100000001b3ULL;
        }
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

using testkit::TeeBuf;

class Sessions {
public:
    explicit Sessions(const fs::path& programDir) : programDir_(programDir) {}

    // Seeded whole games, each over as many sessions as its saves make, in
    // one folder so that the records carry over.
    void wholeGames()
    {
        robustness::GameFolder folder(programDir_);
        robustness::InFolder here(folder.root());
        std::mt19937 random(20261221);
        const char* const names[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "Flo", "Gus", "Ivo", "Jo"};
        for (int game = 1; game <= kGames; ++game) {
            const int people = 1 + (game - 1) % 9;
            const bool computer = people == 1 || game % 2 == 0;
            for (int session = 0; session < kSessionLimit; ++session) {
                std::string trace;
                testkit::AutoPlayer player({.names = std::vector<std::string>(names, names + people),
                                            .computer = computer,
                                            .seed = static_cast<std::uint32_t>(random()),
                                            .strayKeyPercent = 4,
                                            .savePercent = 3});
                TeeBuf tee(*player.trace().rdbuf(), trace);
                std::ostream out(&tee);
                out.exceptions(std::ios::badbit);
                platform::sim::SimOptions options;
                options.programFolder = folder.root().string();
                options.documentsFolder = folder.documents().string();
                options.startSecondOfDay = (game * 7919 + session * 104729) % 86400;
                options.interactive = true;
                std::string stop = "end";
                try {
                    platform::sim::SimPlatform sim({}, options, out, &player.input());
                    game::run(sim);
                } catch (const platform::sim::SimStop& e) {
                    stop = e.message();
                }
                record("game " + std::to_string(game) + " session " + std::to_string(session + 1) + " " + stop, trace,
                       folder);
                if (player.gaveUp() || stop != "end") break;
                const auto saved = robustness::readFile(folder.data() / "vorra.sav");
                if (!saved || saved->size() <= 4) break;  // the game ended: the marker
            }
        }
    }

    // The scripted sessions of the fuzz corpus, in the order that makes the
    // saved games they resume, and a few of our own.
    void scriptedGames(const fs::path& scripts)
    {
        robustness::GameFolder folder(programDir_);
        robustness::InFolder here(folder.root());
        for (const char* name : {"new-game-then-save", "resume-then-save-again", "resume-then-leave", "every-command",
                                 "last-turn-of-a-game"}) {
            runSim("vorra " + std::string(name), game::run, folder,
                   readScript(scripts / (std::string(name) + ".script")));
        }
        // The settings keys during setup, a close request at the title and
        // during play, and a key held down through the instructions.
        runSim(
            "vorra settings at setup", game::run, folder,
            repeat("key! space\n", 3) +
                "key f3\nkey n\nkey f12\nkey n\nkey y\nkey n\nkey 3\nkey x\nkey y\nkey y\n"
                "type Ann\nkey enter\nkey y\nkey y\nkey n\nkey y\n"
                "type Bob\nkey enter\nkey n\ntype Bobby\nkey backspace\nkey enter\nkey y\nkey n\nkey y\nkey y\nkey up\nkey enter\n"
                "type Cy\nkey enter\nkey y\nkey y\nkey n\nkey n\nkey enter\nkey y\nkey y\n"
                "draw 7\nkey space\nclose\nkey x\nkey r\nkey f1\nkey space\ndraw 2\nkey f2\nkey space\nkey space\n"
                "key ctrl\nkey down\nkey enter\nkey space\nkey esc\nkey s\n");
        runSim("vorra resumed, left", game::run, folder, "key space\nkey space\nkey esc\nkey e\n");
    }

    // Menu sessions over a folder of programs: moving, jumping by letter,
    // help, voice and rate, a close request, and starting a program.
    void menuSessions()
    {
        robustness::GameFolder folder(programDir_);
        robustness::InFolder here(folder.root());
        fs::copy_file(programDir_ / "zindle1.wav", folder.root() / "zindle1.wav");
        for (const char* program : {"Vorra", "alpha.tav", "beta", "Zindle", "zeta.sh", ".hidden", "lib.so"}) {
            robustness::writeFile(folder.root() / program, "#!/bin/sh\n");
            fs::permissions(folder.root() / program, fs::perms::owner_all);
        }
        runSim("menu moves", menu::run, folder,
               "key down\nkey down\nkey up\nkey up\nkey up\nkey b\nkey v\nkey z\nkey f1\nkey esc\nkey enter\n");
        runSim("menu settings", menu::run, folder,
               "key ctrl\nkey up\nkey up\nkey enter\nkey f12\nkey n\nkey down\nkey enter\nclose\nkey down\n"
               "key! a\nkey enter\n");
        runSim("menu after settings", menu::run, folder, "wait 3\nkey x\nkey down\nkey enter\n");
    }

    std::uint64_t digest() const { return digest_.value(); }
    const std::string& text() const { return text_; }

private:
    static std::string repeat(const std::string& s, int n)
    {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }

    static std::string readScript(const fs::path& path)
    {
        const auto text = robustness::readFile(path);
        if (!text) {
            std::fprintf(stderr, "golden_trace: cannot read %s\n", path.c_str());
            std::exit(2);
        }
        return *text;
    }

    void runSim(const std::string& title, const std::function<void(platform::Platform&)>& program,
                const robustness::GameFolder& folder, const std::string& script)
    {
        const std::string root = folder.root().string();
        const std::string docs = folder.documents().string();
        const char* argv[] = {"sim", "--dir", root.c_str(), "--documents", docs.c_str()};
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream err;
        const int code = platform::sim::runSimProgram(5, const_cast<char**>(argv), program, in, out, err);
        record(title + " exit " + std::to_string(code), out.str() + err.str(), folder);
    }

    // The session's trace, then every file of the data folder; the scratch
    // folder's own name is taken out, as it differs from run to run.
    void record(const std::string& title, std::string trace, const robustness::GameFolder& folder)
    {
        std::string part = "=== " + title + "\n" + trace;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder.data())) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const auto bytes = robustness::readFile(file);
            part += "--- " + file.filename().string() + "\n" + bytes.value_or("(unreadable)") + "\n";
        }
        const std::string root = folder.root().string();
        for (std::size_t at; (at = part.find(root)) != std::string::npos;) part.replace(at, root.size(), "ROOT");
        digest_.add(part);
        text_ += part;
    }

    fs::path programDir_;
    Digest digest_;
    std::string text_;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string writeTo;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--write" && i + 1 < argc) {
            writeTo = argv[++i];
        } else {
            std::fprintf(stderr, "usage: golden_trace [--write FILE]\n");
            return 2;
        }
    }
    // Scripts that end on a key wait say so on the trace; nothing of the
    // sessions reaches the terminal.
    Sessions sessions(fs::absolute(PROGRAM_DIR));
    sessions.wholeGames();
    sessions.scriptedGames(SCRIPTS_DIR);
    sessions.menuSessions();

    if (!writeTo.empty()) std::ofstream(writeTo, std::ios::binary) << sessions.text();
    const std::uint64_t digest = sessions.digest();
    if (digest == kGoldenDigest) {
        std::printf("golden trace: digest %016llx as kept\n", static_cast<unsigned long long>(digest));
        return 0;
    }
    std::printf("golden trace: the programs now say or do something else: digest %016llx, kept %016llx FAILED\n"
                "  To see what changed, write the traces before and after the change and compare them:\n"
                "    (at the commit before)  build/tools/golden_trace --write /tmp/before.trace\n"
                "    (with the change)       build/tools/golden_trace --write /tmp/after.trace\n"
                "    diff /tmp/before.trace /tmp/after.trace\n"
                "  When the change is meant, put %016llx into kGoldenDigest in tests/robustness/golden_trace.cpp,\n"
                "  in the commit that changes what the programs do, and say so in its message.\n",
                static_cast<unsigned long long>(digest), static_cast<unsigned long long>(kGoldenDigest),
                static_cast<unsigned long long>(digest));
    return 1;
}
