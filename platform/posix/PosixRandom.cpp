#include "platform/posix/PosixRandom.h"

#include <cstdint>
#include <cstring>

namespace platform::posix {

PosixRandom::PosixRandom(const Clock& clock) : clock_(clock)
{
    reseed();
}

void PosixRandom::reseed()
{
    if (seeded_) return;
    // Every bit of the time of day, fractions included, goes into the seed.
    double time = clock_.timeOfDay();
    uint64_t bits = 0;
    std::memcpy(&bits, &time, sizeof bits);
    draws_.seed({static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)});
}

int PosixRandom::draw(int low, int high)
{
    return draws_.draw(low, high);
}

}  // namespace platform::posix
