#include "platform/ControlSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {
namespace {

sigset_t ControlSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGUSR1);
    sigaddset(&set, SIGUSR2);
    sigaddset(&set, SIGHUP);
    return set;
}

bool ToControlSignal(uint32_t number, ControlSignal& control)
{
    switch (number) {
    case SIGTERM: control = ControlSignal::Terminate; return true;
    case SIGINT: control = ControlSignal::Interrupt; return true;
    case SIGUSR1: control = ControlSignal::Pause; return true;
    case SIGUSR2: control = ControlSignal::Continue; return true;
    case SIGHUP: control = ControlSignal::Hangup; return true;
    default: return false;
    }
}

}  // namespace

void BlockControlSignals()
{
    sigset_t set = ControlSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ControlSignalWatcher::~ControlSignalWatcher()
{
    Stop();
}

bool ControlSignalWatcher::Start(Handler handler)
{
    if (thread_.joinable())
        return true;
    sigset_t set = ControlSignalSet();
    signalDescriptor_ = signalfd(-1, &set, SFD_CLOEXEC);
    if (signalDescriptor_ < 0)
        return false;
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
        int error = errno;
        close(signalDescriptor_);
        signalDescriptor_ = -1;
        errno = error;
        return false;
    }
    handler_ = std::move(handler);
    thread_ = std::thread(&ControlSignalWatcher::Run, this);
    return true;
}

void ControlSignalWatcher::Stop()
{
    if (!thread_.joinable())
        return;
    char wake = 1;
    while (write(stopPipe_[1], &wake, 1) < 0 && errno == EINTR) { }
    thread_.join();
    close(signalDescriptor_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
    signalDescriptor_ = -1;
    stopPipe_[0] = stopPipe_[1] = -1;
}

void ControlSignalWatcher::Run()
{
    pollfd descriptors[2] = {{signalDescriptor_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        if (poll(descriptors, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (descriptors[1].revents != 0)
            return;
        signalfd_siginfo info;
        if (read(signalDescriptor_, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
            continue;
        ControlSignal control;
        if (ToControlSignal(info.ssi_signo, control))
            handler_(control);
    }
}

}  // namespace platform
