#include "platform/BrokenPipes.h"

#include <csignal>

namespace platform {

void IgnoreBrokenPipes()
{
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace platform
