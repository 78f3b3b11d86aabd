#include "tasks/odbcload/OwnLockWatch.h"

#include <chrono>
#include <utility>

#include "target/TargetOperations.h"

namespace {

// A wait shorter than this is no sign of anything.
constexpr std::chrono::milliseconds AskInterval {1000};

}  // namespace

OwnLockWatch::OwnLockWatch(Quorix::TargetAccess::TargetOperations& operations, int connectionKey,
                           PostgreSqlBackend source, PostgreSqlBackend target, std::function<void()> found)
    : operations_(operations), connectionKey_(connectionKey), source_(std::move(source)), target_(std::move(target)),
      onFound_(std::move(found))
{
}

OwnLockWatch::~OwnLockWatch()
{
    Stop();
}

std::optional<std::string> OwnLockWatch::Start()
{
    if (entry_ >= 0)
        return std::nullopt;
    if (!operations_.GetConnection(connectionKey_, entry_, statement_)) {
        entry_ = -1;
        return "no session to ask from: " + operations_.lastErrorText;
    }
    thread_ = std::thread([this] { Run(); });
    return std::nullopt;
}

void OwnLockWatch::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopRequested_.notify_all();
    if (thread_.joinable())
        thread_.join();
    if (entry_ >= 0)
        operations_.ReleaseConnection(entry_);
    entry_ = -1;
    statement_ = nullptr;
}

std::vector<std::string> OwnLockWatch::TakeNotices()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(notices_, {});
}

void OwnLockWatch::Note(std::string notice)
{
    std::lock_guard<std::mutex> lock(mutex_);
    notices_.push_back(std::move(notice));
}

void OwnLockWatch::Run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stopRequested_.wait_for(lock, AskInterval, [this] { return stopping_; }))
                return;
        }
        const bool found = found_;
        LockWaitAnswer answer = AskLockWait(*statement_, target_, source_, found);
        if (!found && answer.waits.value_or(false)) {
            found_ = true;
            onFound_();
            Note("The target's session waits on a lock the load's own source session holds: its statement is "
                 "cancelled, and the load fails");
            answer = AskLockWait(*statement_, target_, source_, true);
        }
        if (!answer.waits) {
            Note(found_ ? "The target's wait on the load's own source session cannot be ended: " + answer.failure
                        : "The check whether the target waits on the load's own source session is off, and the load "
                          "waits as on any other session: " +
                         answer.failure);
            return;
        }
    }
}
