// The seeded draws against a kept table, the same program built for the
// desktop and (tests/web) for the browser's engine under node: both builds
// must give every draw of the table.
//   draws_check TABLE          exits 1 naming each line that differs
//   draws_check TABLE --write  prints the table with the draws of this build
// A table line: seed words | low high | draws (twelve of them).
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SeededDraws.h"

namespace {

constexpr int kDrawsPerLine = 12;

std::vector<long long> numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<long long> out;
    long long n = 0;
    while (in >> n) out.push_back(n);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: draws_check TABLE [--write]\n";
        return 2;
    }
    const bool write = argc > 2 && std::string(argv[2]) == "--write";
    std::ifstream table(argv[1]);
    if (!table) {
        std::cerr << "draws_check: cannot read " << argv[1] << "\n";
        return 2;
    }
    int status = 0, checked = 0, lineNumber = 0;
    std::string line;
    while (std::getline(table, line)) {
        ++lineNumber;
        const size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
        if (line.empty() || line[0] == '#' || bar2 == std::string::npos) {
            if (write) std::cout << line << "\n";
            continue;
        }
        const auto words = numbers(line.substr(0, bar1));
        const auto range = numbers(line.substr(bar1 + 1, bar2 - bar1 - 1));
        const auto kept = numbers(line.substr(bar2 + 1));
        if (words.empty() || range.size() != 2) {
            std::cerr << "line " << lineNumber << ": not a table line\n";
            return 2;
        }
        platform::SeededDraws draws;
        // One word seeds the generator itself (as the simulator does), more
        // go through std::seed_seq.
        if (words.size() == 1) {
            draws.seed(static_cast<std::uint32_t>(words[0]));
        } else {
            std::vector<std::uint32_t> seed;
            for (long long w : words) seed.push_back(static_cast<std::uint32_t>(w));
            draws.seed(seed);
        }
        std::vector<long long> got;
        for (int i = 0; i < kDrawsPerLine; ++i)
            got.push_back(draws.draw(static_cast<int>(range[0]), static_cast<int>(range[1])));
        if (write) {
            std::cout << line.substr(0, bar2 + 1);
            for (long long n : got) std::cout << " " << n;
            std::cout << "\n";
        } else if (got != kept) {
            std::cerr << "line " << lineNumber << " differs: " << line << "\n  this build draws:";
            for (long long n : got) std::cerr << " " << n;
            std::cerr << "\n";
            status = 1;
        }
        ++checked;
    }
    if (!write) {
        if (checked == 0) {
            std::cerr << "draws_check: the table has no line\n";
            return 2;
        }
        if (status == 0) std::cout << "every draw of the table, " << checked << " seeds\n";
    }
    return status;
}
