// The room's log against the catch-up budget: a rejoining machine takes a
// finished whole game's log from the retained logs of every machine of the
// room (three people and the computer), well within the half second the
// whole catch-up may take. Also the size of that retained log, and the time
// one live entry takes to check. Exits 1 when the merge misses its share.
//   bench_room_log [ENTRIES]      (default 1000, beyond a whole game's)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "room/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

room::StartMessage fourSeats()
{
    room::StartMessage m;
    m.gameVersion = "5";
    m.rulesDigest = "0123456789abcdef";
    m.seed = {0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u};
    m.creator = "alice";
    m.seats = {room::StartSeat{false, "alice", "Alice", 0}, room::StartSeat{false, "bob", "Bob", 1},
               room::StartSeat{false, "carol", "Carol", 2}, room::StartSeat{true, "", "Computer", 0}};
    return m;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000;
    // A turn is a few answers of one seat, then the next seat's.
    room::RoomLog whole(fourSeats());
    for (int i = 0; i < entries; ++i)
        whole.append(i / 3 % 4 + 1, i % 3 == 2 ? 13 : 'Y', i % 3 == 2 ? "" : "y", 0x9e3779b97f4a7c15ull * (i + 1));
    const std::string text = whole.encode();
    std::printf("a log of %d entries, 4 seats: %zu bytes retained (%.1f an entry)\n", entries, text.size(),
                static_cast<double>(text.size()) / entries);

    const std::vector<room::RetainedLog> logs = {{text, "bob"}, {text, "carol"}, {text, "alice"}};
    std::vector<double> times;
    for (int run = 0; run < 21; ++run) {
        room::RoomLog joiner(fourSeats());
        const auto start = Clock::now();
        const auto merged = joiner.mergeRetained(logs);
        times.push_back(millisecondsSince(start));
        if (merged.taken != static_cast<std::size_t>(entries)) {
            std::printf("FAIL: the merge took %zu of %d entries\n", merged.taken, entries);
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("merged from three machines' logs: median %.2f ms, worst %.2f ms\n", times[times.size() / 2],
                times.back());

    room::RoomLog live(fourSeats());
    const auto start = Clock::now();
    for (int i = 0; i < entries; ++i) {
        const int seat = whole.entries()[static_cast<std::size_t>(i)].seat;
        live.accept(whole.encodedEntries()[static_cast<std::size_t>(i)], whole.ownerOf(seat));
    }
    std::printf("a live entry checked and taken: %.2f us\n", millisecondsSince(start) * 1000 / entries);

    // The merge is one part of a catch-up whose budget is half a second.
    const double budget = 50;
    if (times.back() > budget) {
        std::printf("FAIL: the merge's worst is over its %.0f ms share\n", budget);
        return 1;
    }
    return 0;
}
