#include "platform/posix/PosixRandom.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace platform::posix {

PosixRandom::PosixRandom(const Clock& clock) : clock_(clock)
{
    reseed();
}

void PosixRandom::reseed()
{
    // Every bit of the time of day, fractions included, goes into the seed.
    double time = clock_.timeOfDay();
    uint64_t bits = 0;
    std::memcpy(&bits, &time, sizeof bits);
    std::seed_seq seed{static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)};
    generator_.seed(seed);
}

int PosixRandom::draw(int low, int high)
{
    if (high < low) std::swap(low, high);
    return std::uniform_int_distribution<int>(low, high)(generator_);
}

}  // namespace platform::posix
