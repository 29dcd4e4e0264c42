// The kept digests of the fixed games, the same program built for the
// desktop and (tests/web) for the browser's engine under node: every build
// must give them, or machines would not agree on a game.
//   digest_check   exits 1 naming each digest that differs
#include <cinttypes>
#include <cstdio>

#include "tests/board_game/FixedGames.h"

namespace {

bool expect(const char* name, const game::GameState& state, std::uint64_t kept)
{
    const std::uint64_t got = game::digest(state);
    if (got == kept) return true;
    std::printf("%s: digest %016" PRIx64 ", kept %016" PRIx64 "\n", name, got, kept);
    return false;
}

}  // namespace

int main()
{
    const bool mid = expect("the game in the middle", fixedgames::midGame(), fixedgames::kMidGameDigest);
    const bool fresh = expect("a new game", game::GameState{}, fixedgames::kNewGameDigest);
    return mid && fresh ? 0 : 1;
}
