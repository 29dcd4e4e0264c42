// `stopped_terminal [--stderr] PIDFILE PROGRAM ARGS...` runs PROGRAM with its
// standard output (with --stderr, its standard error too) on a terminal of
// its own (a pty) whose output is stopped, as Ctrl+S stops it, and never
// started again: every write that reaches it waits. The program's process id
// goes into PIDFILE; the exit is the program's status (128 + the signal when
// a signal ended it).

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool withErrors = argc > 1 && std::strcmp(argv[1], "--stderr") == 0;
    if (withErrors) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: stopped_terminal [--stderr] PIDFILE PROGRAM ARGS...\n");
        return 2;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("stopped_terminal: no pty");
        return 2;
    }
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    // The same stop as a Ctrl+S typed at the terminal, but at once rather
    // than when the line discipline gets to the character.
    if (slave < 0 || tcflow(slave, TCOOFF) != 0) {
        std::perror("stopped_terminal: cannot stop the pty");
        return 2;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        dup2(slave, STDOUT_FILENO);
        if (withErrors) dup2(slave, STDERR_FILENO);
        close(slave);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    close(slave);
    if (std::FILE* f = std::fopen(argv[1], "w")) {
        std::fprintf(f, "%d\n", int(child));
        std::fclose(f);
    }
    // The master stays open and unread until the program ends.
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
