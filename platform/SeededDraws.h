#pragma once
// Draws that depend only on their seed: a Mersenne Twister (its output is
// fixed by the C++ standard, as is std::seed_seq's mixing) and a uniform draw
// of our own over it, since std::uniform_int_distribution differs between
// standard libraries. The same seed gives the same draws on the desktop, in
// the simulator and in the web build.

#include <cstdint>
#include <random>
#include <vector>

namespace platform {

class SeededDraws {
public:
    // The generator's own seeding from one word.
    void seed(std::uint32_t word) { generator_.seed(word); }
    // Any number of words, mixed by std::seed_seq (a seed of 128 bits and more).
    void seed(const std::vector<std::uint32_t>& words);
    // Uniform from low to high, both included (swapped when given the wrong
    // way round).
    int draw(int low, int high);

private:
    std::mt19937 generator_;
};

}  // namespace platform
