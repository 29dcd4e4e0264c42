#pragma once
// The real random generator: seeded draws (SeededDraws) reseeded from the
// time of day.

#include "platform/Platform.h"
#include "platform/SeededDraws.h"

namespace platform::posix {

class PosixRandom : public Random {
public:
    // Seeded from the clock's time of day at once.
    explicit PosixRandom(const Clock& clock);

    void reseed() override;
    void seed(const std::vector<std::uint32_t>& words) override
    {
        draws_.seed(words);
        seeded_ = true;
    }
    // Uniform from low to high, both included (the two are swapped when
    // given the wrong way round).
    int draw(int low, int high) override;

private:
    const Clock& clock_;
    SeededDraws draws_;
    // Seeded with shared words: a reseed keeps to them.
    bool seeded_ = false;
};

}  // namespace platform::posix
