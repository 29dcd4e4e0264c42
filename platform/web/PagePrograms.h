#pragma once
// The programs a web page holds besides the one that runs, by the names that
// one starts them by (System::launch). The page has one thread: a program
// started runs once the running one has returned, as the web main has it.
// Plain C++, so the desktop build tests it.

#include <string>
#include <utility>
#include <vector>

namespace platform::web {

class PagePrograms {
public:
    explicit PagePrograms(std::vector<std::string> names) : names_(std::move(names)) {}

    // What the page's program folder lists.
    const std::vector<std::string>& names() const { return names_; }
    // True when the page holds a program of that name, which is then the
    // one to run next; false for any other name, which starts nothing.
    bool start(const std::string& name);
    // The program to run next, "" when none was started; it is taken.
    std::string takeStarted();

private:
    std::vector<std::string> names_;
    std::string started_;
};

}  // namespace platform::web
