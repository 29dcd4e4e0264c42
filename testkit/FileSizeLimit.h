#pragma once
// For as long as it lives, no file of the process grows beyond `bytes`: a
// write past it fails (EFBIG; SIGXFSZ is ignored), as on a disk that fills
// up in the middle of a write.

#include <signal.h>
#include <sys/resource.h>

#include <stdexcept>

namespace testkit {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &before_) != 0) throw std::runtime_error("no file size limit to read");
        struct rlimit small = before_;
        small.rlim_cur = bytes;
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
            signal(SIGXFSZ, oldHandler_);
            throw std::runtime_error("cannot limit the file size");
        }
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit before_ {};
    sighandler_t oldHandler_ = SIG_DFL;
};

}  // namespace testkit
