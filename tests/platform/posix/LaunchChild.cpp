// Started by the launch test under another name (a symbolic link): writes its
// argv[0], its argument count, its process and session ids and its working
// directory to the file "child-report" of its working directory.

#include <unistd.h>

#include <climits>
#include <cstdio>

int main(int argc, char** argv)
{
    char cwd[PATH_MAX] = "";
    if (getcwd(cwd, sizeof cwd) == nullptr) return 1;
    FILE* out = std::fopen("child-report.tmp", "w");
    if (out == nullptr) return 1;
    std::fprintf(out, "%s %d %ld %ld %s\n", argv[0], argc, static_cast<long>(getpid()), static_cast<long>(getsid(0)),
                 cwd);
    std::fclose(out);
    return std::rename("child-report.tmp", "child-report") == 0 ? 0 : 1;
}
