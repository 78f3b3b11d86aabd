#include "scheduler/mainthread/MainThread.h"

#include <cerrno>
#include <system_error>

#include "common/Format.h"

int RunThreadEntry(SchedulerLog& log, const std::function<int()>& work)
{
    try {
        return work();
    } catch (const std::bad_alloc& exception) {
        log.WriteLog(Format("Caught an unhandled bad_alloc exception. Most probably the system is out of memory (%s)",
                            exception.what()),
                     LogLevel::Fatal);
        return -1;
    }
}

MainThread::~MainThread()
{
    if (thread_.joinable())
        thread_.detach();
}

bool MainThread::Start(MainThreadWork work)
{
    if (thread_.joinable())
        return false;
    auto finished = std::make_shared<platform::ManualResetEvent>();
    try {
        thread_ = std::thread([&log = log_, finished, work = std::move(work)] {
            RunThreadEntry(log, [&work] {
                work();
                return 0;
            });
            finished->Set();
        });
    } catch (const std::system_error& error) {
        errno = error.code().value();
        return false;
    }
    finished_ = std::move(finished);
    return true;
}

bool MainThread::StopWithin(std::chrono::milliseconds timeout)
{
    if (!thread_.joinable())
        return true;
    if (finished_->WaitFor(timeout)) {
        thread_.join();
        return true;
    }
    thread_.detach();
    leftRunning_ = true;
    return false;
}
