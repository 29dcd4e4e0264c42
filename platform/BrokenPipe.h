#pragma once
// For the threads that talk to a server over a socket (speech-dispatcher,
// BRLTTY): a write after the server has gone then fails with EPIPE instead
// of ending the program with SIGPIPE. Threads started afterwards by this
// one inherit it.

#include <pthread.h>
#include <signal.h>

namespace platform {

inline void blockBrokenPipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace platform
