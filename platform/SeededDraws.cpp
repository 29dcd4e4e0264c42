#include "platform/SeededDraws.h"

#include <utility>

namespace platform {

void SeededDraws::seed(const std::vector<std::uint32_t>& words)
{
    std::seed_seq sequence(words.begin(), words.end());
    generator_.seed(sequence);
}

int SeededDraws::draw(int low, int high)
{
    if (low > high) std::swap(low, high);
    // Rejection below the largest multiple of the range, so every value is
    // equally likely and the result depends on the generator's words alone.
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    if (range > 0xFFFFFFFFull) return static_cast<int>(static_cast<std::int64_t>(low) + generator_());
    const std::uint64_t limit = (0x100000000ull / range) * range;
    std::uint64_t x = 0;
    do {
        x = generator_();
    } while (x >= limit);
    return static_cast<int>(static_cast<std::int64_t>(low) + static_cast<std::int64_t>(x % range));
}

}  // namespace platform
