/*
 * Keeps one flag behind a mutex and wakes waiters through a condition variable. An eventfd, made
 * only when Descriptor is first called, mirrors the flag for callers that poll. Set, Reset and
 * Descriptor change flag and eventfd under the same lock, so the two agree whenever the mutex is
 * free.
 */
#include "platform/ManualResetEvent.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace platform {
namespace {

void Raise(int descriptor)
{
    const std::uint64_t one = 1;
    while (write(descriptor, &one, sizeof one) < 0 && errno == EINTR) { }
}

void Lower(int descriptor)
{
    // One read takes the whole count to zero, which makes the descriptor unreadable again.
    std::uint64_t count = 0;
    while (read(descriptor, &count, sizeof count) < 0 && errno == EINTR) { }
}

}  // namespace

ManualResetEvent::~ManualResetEvent()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

void ManualResetEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only a change from unset to set writes, so a repeated Set leaves the count at 1.
        if (!signalled_ && descriptor_ >= 0)
            Raise(descriptor_);
        signalled_ = true;
    }
    changed_.notify_all();
}

void ManualResetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (signalled_ && descriptor_ >= 0)
        Lower(descriptor_);
    signalled_ = false;
}

bool ManualResetEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return signalled_;
}

void ManualResetEvent::Wait() const
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return signalled_; });
}

bool ManualResetEvent::WaitFor(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return signalled_; });
}

int ManualResetEvent::Descriptor() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (descriptor_ < 0) {
        // Non-blocking, so that lowering an event that is not raised never
        // waits; a count above zero is "set".
        descriptor_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (descriptor_ < 0)
            throw std::system_error(errno, std::generic_category(), "Cannot make the event's descriptor");
        // A Set that came before the descriptor existed wrote nothing, so its signal is made up
        // for here.
        if (signalled_)
            Raise(descriptor_);
    }
    return descriptor_;
}

}  // namespace platform
