#pragma once
// Rooms of the tests' own, without a broker: a machine that answers for
// every seat and keeps the answers it hands on, a machine that answers for
// none and takes them from such a log, and the kept log's text (what
// room_log_check plays on the desktop and under the browser's engine).

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board_game/RoomGame.h"

namespace roomlogs {

struct Answer {
    int seat = 0;
    console::SharedKey key;
    std::uint64_t digest = 0;
};

class AnswersAll : public console::SharedInputs {
public:
    bool answersHere(int) const override { return true; }
    void answered(int seat, const console::SharedKey& key, std::uint64_t digest) override
    {
        log.push_back({seat, key, digest});
    }
    std::optional<console::SharedKey> nextAnswer(int, std::uint64_t) override { return std::nullopt; }
    console::RoomNews news() override { return {}; }
    bool catchingUp() const override { return false; }
    std::vector<Answer> log;
};

// Each answer checked against the seat and the digest the game stands at;
// a mismatch is told on standard output.
class AnswersNone : public console::SharedInputs {
public:
    explicit AnswersNone(std::vector<Answer> log) : log_(std::move(log)) {}
    bool answersHere(int) const override { return false; }
    void answered(int, const console::SharedKey&, std::uint64_t) override { ++handedOn; }
    std::optional<console::SharedKey> nextAnswer(int seat, std::uint64_t digest) override
    {
        if (taken == log_.size()) return std::nullopt;
        const Answer& next = log_[taken++];
        if (next.seat != seat || next.digest != digest) {
            std::printf("answer %zu: seat %d at digest %016" PRIx64 ", the log says seat %d at %016" PRIx64 "\n", taken,
                        seat, digest, next.seat, next.digest);
            ++mismatches;
        }
        return next.key;
    }
    console::RoomNews news() override { return {}; }
    bool catchingUp() const override { return false; }
    std::size_t taken = 0;
    int mismatches = 0;
    int handedOn = 0;

private:
    std::vector<Answer> log_;
};

struct KeptLog {
    game::RoomStart start;
    std::vector<Answer> answers;
};

inline std::string keptLogText(const game::RoomStart& start, const std::vector<Answer>& log)
{
    std::string out = "room-log-fixture 1\nseed";
    for (const std::uint32_t word : start.seed) out += " " + std::to_string(word);
    out += "\n";
    for (const game::RoomSeat& seat : start.seats) {
        out += "seat " + seat.name + " " + std::to_string(seat.voice) + (seat.computer ? " computer\n" : " person\n");
    }
    for (const Answer& a : log) {
        char digest[20];
        std::snprintf(digest, sizeof digest, "%016" PRIx64, a.digest);
        out += "answer " + std::to_string(a.seat) + " " + std::to_string(platform::codeOf(a.key.key)) + " " +
               (a.key.character.empty() || a.key.character == " " ? "-" : a.key.character) + " " + digest + "\n";
    }
    return out;
}

// A blank stands for itself where "-" is written: Space's character.
inline std::optional<KeptLog> readKeptLog(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != "room-log-fixture 1") return std::nullopt;
    KeptLog log;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "seed") {
            for (std::uint32_t word; words >> word;) log.start.seed.push_back(word);
        } else if (kind == "seat") {
            game::RoomSeat seat;
            std::string who;
            words >> seat.name >> seat.voice >> who;
            seat.computer = who == "computer";
            log.start.seats.push_back(seat);
        } else if (kind == "answer") {
            Answer a;
            int vk = 0;
            std::string character;
            std::string digest;
            words >> a.seat >> vk >> character >> digest;
            a.key.key = platform::keyOf(vk);
            a.key.character = character == "-" ? (a.key.key == platform::Key::Space ? " " : "") : character;
            a.digest = std::strtoull(digest.c_str(), nullptr, 16);
            log.answers.push_back(a);
        } else if (!kind.empty()) {
            return std::nullopt;
        }
    }
    return log;
}

}  // namespace roomlogs
