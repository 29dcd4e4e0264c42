#pragma once
// The real random generator: a Mersenne Twister reseeded from the time of day.

#include <random>

#include "platform/Platform.h"

namespace platform::posix {

class PosixRandom : public Random {
public:
    // Seeded from the clock's time of day at once.
    explicit PosixRandom(const Clock& clock);

    void reseed() override;
    // Uniform from low to high, both included (the two are swapped when
    // given the wrong way round).
    int draw(int low, int high) override;

private:
    const Clock& clock_;
    std::mt19937 generator_;
};

}  // namespace platform::posix
