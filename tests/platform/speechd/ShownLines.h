#pragma once
// A text display that keeps every line it is shown: the braille display or
// standard output's mirror, as the tests of the speech object read them.

#include <string>
#include <vector>

#include "platform/SpokenText.h"

namespace speechdtest {

class ShownLines : public platform::TextDisplay {
public:
    void show(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

}  // namespace speechdtest
