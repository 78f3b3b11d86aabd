#include "scheduler/process/SchedulerLog.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unistd.h>
#include <utility>

#include "common/Format.h"
#include "platform/OwnFile.h"

namespace {

std::string LocalTimeStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    size_t length = std::strftime(stamp, sizeof stamp, "%d/%m/%y %H:%M:%S ", &local);
    return std::string(stamp, length);
}

// The file is written the way a text-mode file is: every line feed becomes
// CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

}  // namespace

SchedulerLog::SchedulerLog(const SchedulerSettings& settings, const RunState& runState, EventLog& eventLog,
                           Commit commit)
    : settings_(settings), runState_(runState), eventLog_(eventLog),
      commit_(commit ? std::move(commit) : Commit([](int descriptor) { return fdatasync(descriptor); }))
{
}

SchedulerLog::~SchedulerLog()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

void SchedulerLog::SetEcho(ResultEcho echo)
{
    std::lock_guard<std::mutex> guard(lock_);
    echo_ = std::move(echo);
}

void SchedulerLog::WriteLog(const std::string& text, int level)
{
    std::unique_lock<std::mutex> guard(lock_);
    AwaitCommit(guard, WriteLocked(text, level));
}

std::uint64_t SchedulerLog::WriteLocked(const std::string& text, int level)
{
    if (echo_ && !runState_.shutdown)
        echo_(text);
    if (!open_ || level > settings_.logLevel || descriptor_ < 0)
        return 0;
    // The whole line in one write on the append descriptor, so that lines
    // never interleave; its commit follows in AwaitCommit.
    WriteToFile(LocalTimeStamp() + WithCrLf(text) + "\r\n", text);
    if (ServiceMode())
        uncommitted_.push_back(text);
    return ++written_;
}

void SchedulerLog::AwaitCommit(std::unique_lock<std::mutex>& guard, std::uint64_t line)
{
    while (committedUpTo_ < line) {
        if (committing_) {
            committed_.wait(guard);
            continue;
        }
        // This thread commits every line written so far, its own among them;
        // lines written meanwhile wait for the next commit.
        committing_ = true;
        const std::uint64_t upTo = written_;
        std::vector<std::string> covered;
        covered.swap(uncommitted_);
        const int descriptor = descriptor_;
        guard.unlock();
        const int result = commit_(descriptor);
        guard.lock();
        if (result != 0)
            for (const std::string& text : covered)
                ReportWriteFailure(-1, text);
        committedUpTo_ = upTo;
        committing_ = false;
        committed_.notify_all();
    }
}

void SchedulerLog::WriteToFile(const std::string& bytes, const std::string& lineText)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(descriptor_, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ReportWriteFailure(errno, lineText);
            return;
        }
        done += static_cast<size_t>(written);
    }
}

// error -1 stands for a failed commit.
void SchedulerLog::ReportWriteFailure(int error, const std::string& lineText)
{
    if (!ServiceMode())
        return;
    const char* name = settings_.serviceName.c_str();
    std::string report;
    switch (error) {
    case -1: report = Format("Failure committing Log: (%s) ", name); break;
    case EBADF: report = Format("Bad file descriptor writing Log: (%s) ", name); break;
    case EINVAL: report = Format("Buffer was NULL writing Log: (%s) ", name); break;
    case ENOSPC: report = Format("No space left on device writing Log: (%s) ", name); break;
    default: report = Format("Unexpected error (%d) writing Log: (%s) ", error, name); break;
    }
    eventLog_.Report(settings_.serviceName, EventType::Information, 0, {report, lineText});
}

void SchedulerLog::OpenLogFile()
{
    platform::CreatedFile file;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (open_)
            return;
        open_ = true;
        // A link or another user's file in the log's place is refused, so
        // that the log's lines never go where someone else points them.
        file = platform::OpenOwnFileForAppend(settings_.logFile, 0640);
        descriptor_ = file.descriptor;
        if (descriptor_ >= 0)
            return;
        open_ = false;
    }
    errno = file.error;
    ReportEventError("logfile open failed", EventType::Error);
    ReportEventError(settings_.logFile + ": " + file.reason, EventType::Error);
}

void SchedulerLog::CloseLogFile()
{
    std::unique_lock<std::mutex> guard(lock_);
    // A commit in flight still uses the descriptor.
    AwaitCommit(guard, written_);
    if (descriptor_ >= 0)
        close(descriptor_);
    descriptor_ = -1;
    open_ = false;
}

void SchedulerLog::ReopenLogFile()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_)
            return;
    }
    // Opened as at the start, by a writer of its own, while the lines still
    // go to the old file.
    SchedulerLog reopened(settings_, runState_, eventLog_, commit_);
    reopened.OpenLogFile();
    {
        std::unique_lock<std::mutex> guard(lock_);
        // Closed meanwhile, or the new file could not be opened.
        if (!open_ || reopened.descriptor_ < 0)
            return;
        // No commit may still use the old descriptor, nor a line on it wait
        // for one.
        while (committedUpTo_ < written_)
            AwaitCommit(guard, written_);
        close(descriptor_);
        descriptor_ = std::exchange(reopened.descriptor_, -1);
    }
    WriteLog("Log file reopened", LogLevel::Error);
}

void SchedulerLog::ReportEventInfo(const std::string& text, int eventId)
{
    std::unique_lock<std::mutex> guard(lock_);
    std::uint64_t line = 0;
    if (ServiceMode()) {
        const char* name = settings_.serviceName.c_str();
        eventLog_.Report(settings_.serviceName, EventType::Information, eventId,
                         {Format("%s Information:", name), text});
    } else {
        line = WriteLocked("Unable to register event Source", LogLevel::Fatal);
    }
    AwaitCommit(guard, std::max(line, WriteLocked(text, LogLevel::Error)));
}

void SchedulerLog::ReportEventError(const std::string& text, EventType type)
{
    int lastError = errno;
    std::unique_lock<std::mutex> guard(lock_);
    std::uint64_t line = 0;
    if (ServiceMode()) {
        const char* name = settings_.serviceName.c_str();
        eventLog_.Report(settings_.serviceName, type, 0, {Format("%s error: %d", name, lastError), text});
    } else {
        line = WriteLocked("Unable to register event Source", LogLevel::Fatal);
    }
    AwaitCommit(guard, std::max(line, WriteLocked(text, LogLevel::Fatal)));
}

SchedulerLog& ProcessLog()
{
    static SystemEventLog& eventLog = *new SystemEventLog;
    static SchedulerLog& log = *new SchedulerLog(ProcessSettings(), ProcessRunState(), eventLog);
    return log;
}
