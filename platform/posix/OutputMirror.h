#pragma once
// Standard output as a mirror of every spoken line, for a terminal screen
// reader or a program reading through a pipe. A mirror must never stop, slow
// or end the program, whatever its reader does, so the lines are written by
// a thread of its own from a bounded queue:
// - a reader that has gone (EPIPE, or any other failed write) ends the
//   mirror quietly: that thread blocks SIGPIPE, so nothing ends the program;
// - a reader that does not read (a full pipe, a terminal stopped with
//   Ctrl+S) holds only that thread; the oldest lines waiting are dropped,
//   and the first line written after them says how many;
// - a terminal on which this process is a background job that may not
//   write (stty tostop) is not written to, and the lines meanwhile count as
//   dropped: that thread blocks SIGTTOU, which would otherwise stop the
//   whole program.
// Standard output is used through a descriptor of its own (a duplicate, so
// a standard output closed later cannot take lines meant for it), and its
// flags are left as they are: they are shared with the shell.
// Standard error goes out through one as well (StandardError.h), with the
// pieces of text that others write there.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "platform/SpokenText.h"

namespace platform::posix {

class OutputMirror : public TextDisplay {
public:
    // Lines waiting beyond this many bytes drop the oldest of them.
    static constexpr std::size_t kQueueBytes = 64 * 1024;
    // The end waits this long at most for the lines still waiting.
    static constexpr std::chrono::milliseconds kExitBound{1000};

    // fd: the output to mirror on (standard output unless a test says).
    explicit OutputMirror(int fd = 1);
    ~OutputMirror() override;
    OutputMirror(const OutputMirror&) = delete;
    OutputMirror& operator=(const OutputMirror&) = delete;

    // Writes the line and a line feed, later; never waits.
    void show(const std::string& line) override;
    // Writes text as it stands (its own line feeds in it), later; never
    // waits. A dropped text counts as a line.
    void write(std::string text);
    // True when everything given so far has been written, or dropped, or
    // will never be (the output takes no more). Lock-free: a signal handler
    // may ask.
    bool allWritten() const;

    // The note written before the lines that follow dropped ones.
    static std::string droppedNote(std::size_t count);

private:
    // A writer stuck at the end is left behind with the core it uses.
    struct Core;
    std::shared_ptr<Core> core_;
    std::thread worker_;
};

}  // namespace platform::posix
