// A descendant of a task that tries to join another process group: it calls
// setpgid(0, group), writes its pid and the call's errno (0 when it joined)
// on standard output, then sleeps as "sleep 100001", deaf to SIGTERM.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const int error = setpgid(0, static_cast<pid_t>(std::atol(argv[1]))) == 0 ? 0 : errno;
    std::printf("%d %d\n", static_cast<int>(getpid()), error);
    std::fflush(stdout);
    signal(SIGTERM, SIG_IGN);
    execl("/bin/sleep", "sleep", "100001", static_cast<char*>(nullptr));
    return 1;
}
