#include "tasks/odbcload/OwnLockWatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

using namespace Quorix::Odbc;
using Quorix::TargetAccess::TargetConnectSettings;

namespace {

// A wait shorter than this is no sign of anything; the watcher looks as
// often.
constexpr std::chrono::milliseconds AskInterval {1000};
// Seconds the watcher's session may take to connect: the target's server
// took the target's session already, and an ask this late is of no use.
constexpr SQLULEN LoginTimeoutSeconds = 30;

}  // namespace

struct WatchedLoad {
    WatchedLoad(PostgreSqlBackend source, PostgreSqlBackend target, std::function<void()> found)
        : source(std::move(source)), target(std::move(target)), onFound(std::move(found))
    {
    }

    const PostgreSqlBackend source;
    const PostgreSqlBackend target;
    const std::function<void()> onFound;
    const std::shared_ptr<TargetCalls> calls = std::make_shared<TargetCalls>();
    std::atomic<bool> found {false};

    std::mutex noticesMutex;
    std::vector<std::string> notices;
    void Note(std::string notice)
    {
        std::lock_guard<std::mutex> lock(noticesMutex);
        notices.push_back(std::move(notice));
    }

    // Under its watcher's mutex: still watched; asked no more; an ask about
    // it under way.
    bool joined = true;
    bool off = false;
    bool asking = false;
};

namespace {

// The watcher of the loads whose targets are sessions of one server through
// one data source and role.
class ServerWatcher {
public:
    ServerWatcher(TargetConnectSettings settings, std::string serverStart, std::shared_ptr<WatchedLoad> first)
        : settings_(std::move(settings)), serverStart_(std::move(serverStart))
    {
        loads_.push_back(std::move(first));
        thread_ = std::thread([this] { Run(); });
    }
    ~ServerWatcher() { End(); }
    ServerWatcher(const ServerWatcher&) = delete;
    ServerWatcher& operator=(const ServerWatcher&) = delete;

    bool Serves(const TargetConnectSettings& settings, const std::string& serverStart) const
    {
        return serverStart == serverStart_ && settings.dataSource == settings_.dataSource &&
            settings.user == settings_.user && settings.password == settings_.password &&
            settings.architecture == settings_.architecture;
    }

    // False where the watcher has ended, its last load gone: the load needs
    // a watcher of its own.
    bool Join(const std::shared_ptr<WatchedLoad>& load)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ended_)
            return false;
        loads_.push_back(load);
        return true;
    }

    // Waits for an ask about the load under way.
    void Leave(WatchedLoad& load)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&load] { return !load.asking; });
        load.joined = false;
        std::erase_if(loads_, [&load](const auto& watched) { return watched.get() == &load; });
        changed_.notify_all();
    }

    bool Ended()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return ended_;
    }

    // Stops looking and waits for the thread.
    void End()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    void Run();
    // Asks about the loads whose targets have waited a while, each on its
    // own, opening the session where it is closed.
    void AskAbout(const std::vector<std::shared_ptr<WatchedLoad>>& waiting);
    // False, and why, where no session of the target's server can be had.
    bool OpenSession(std::string& why);
    void CloseSession();
    // False where the server cannot be asked about the load (its notice
    // says why): it is asked no more.
    bool Ask(WatchedLoad& load);

    const TargetConnectSettings settings_;
    const std::string serverStart_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<WatchedLoad>> loads_;
    bool stopping_ = false;
    bool ended_ = false;
    // The thread's own.
    Quorix::Rdbms::Session session_;
    Quorix::Rdbms::SessionStatement statement_;
    std::thread thread_;
};

void ServerWatcher::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait_for(lock, AskInterval, [this] { return stopping_ || loads_.empty(); });
        if (stopping_ || loads_.empty())
            break;
        const auto now = TargetCalls::Clock::now();
        std::vector<std::shared_ptr<WatchedLoad>> waiting;
        for (const auto& load : loads_) {
            const auto running = load->calls->Running(now);
            if (!load->off && running && *running >= AskInterval)
                waiting.push_back(load);
        }
        lock.unlock();
        if (waiting.empty())
            CloseSession();
        else
            AskAbout(waiting);
        lock.lock();
    }
    ended_ = true;
    lock.unlock();
    CloseSession();
}

void ServerWatcher::AskAbout(const std::vector<std::shared_ptr<WatchedLoad>>& waiting)
{
    for (const auto& load : waiting) {
        // Opened before the load is marked as asked about: a load leaving
        // never waits for a connect.
        std::string why;
        const bool open = statement_.Allocated() || OpenSession(why);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!load->joined || stopping_)
                continue;
            if (!open) {
                load->off = true;
                load->Note("The check whether the target waits on the load's own source session is off, and the "
                           "load waits as on any other session: no session to ask from: " +
                           why);
                continue;
            }
            load->asking = true;
        }
        const bool keep = Ask(*load);
        // A session that failed an ask may be gone: the next ask opens
        // another.
        if (!keep)
            CloseSession();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            load->asking = false;
            load->off = !keep;
        }
        changed_.notify_all();
    }
}

bool ServerWatcher::OpenSession(std::string& why)
{
    try {
        if (SQL_SUCCEEDED(session_.Allocate())) {
            session_.connection.SetConnectOption(SQL_LOGIN_TIMEOUT, LoginTimeoutSeconds);
            const auto rc = session_.connection.Connect(settings_.dataSource, settings_.user, settings_.password,
                                                        settings_.architecture);
            if (!SQL_SUCCEEDED(rc))
                why = session_.connection.Error().message;
            else if (!SQL_SUCCEEDED(statement_.Allocate(session_.connection)))
                why = session_.connection.Error().message;
        } else {
            why = "no ODBC environment";
        }
    } catch (const std::exception& error) {
        why = error.what();
    }
    if (why.empty()) {
        const auto own = ReadPostgreSqlBackend(statement_);
        if (!own)
            why = "its server does not tell its session's process";
        else if (own->serverStart != serverStart_)
            why = "its data source reaches another server than the target's session";
    }
    if (why.empty())
        return true;
    CloseSession();
    return false;
}

void ServerWatcher::CloseSession()
{
    statement_.Drop();
    session_.Close();
}

bool ServerWatcher::Ask(WatchedLoad& load)
{
    const bool found = load.found;
    LockWaitAnswer answer = AskLockWait(statement_, load.target, load.source, found);
    if (!found && answer.waits.value_or(false)) {
        load.found = true;
        load.onFound();
        load.Note("The target's session waits on a lock the load's own source session holds: its statement is "
                  "cancelled, and the load fails");
        answer = AskLockWait(statement_, load.target, load.source, true);
    }
    if (answer.waits)
        return true;
    load.Note(load.found ? "The target's wait on the load's own source session cannot be ended: " + answer.failure
                         : "The check whether the target waits on the load's own source session is off, and the load "
                           "waits as on any other session: " +
                      answer.failure);
    return false;
}

// The process's watchers; a watcher whose loads have all gone has ended, and
// is let go when the next load joins one.
class Watchers {
public:
    ~Watchers()
    {
        for (const auto& watcher : watchers_)
            watcher->End();
    }

    std::shared_ptr<ServerWatcher> Join(const TargetConnectSettings& settings, const std::string& serverStart,
                                        const std::shared_ptr<WatchedLoad>& load)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase_if(watchers_, [](const auto& watcher) {
            if (!watcher->Ended())
                return false;
            watcher->End();
            return true;
        });
        for (const auto& watcher : watchers_)
            if (watcher->Serves(settings, serverStart) && watcher->Join(load))
                return watcher;
        return watchers_.emplace_back(std::make_shared<ServerWatcher>(settings, serverStart, load));
    }

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<ServerWatcher>> watchers_;
};

Watchers& ProcessWatchers()
{
    static Watchers watchers;
    return watchers;
}

}  // namespace

// The load's watcher, kept alive by the load while it is watched.
struct OwnLockWatch::Membership {
    std::shared_ptr<ServerWatcher> watcher;
};

OwnLockWatch::OwnLockWatch(const TargetConnectSettings& settings, PostgreSqlBackend source, PostgreSqlBackend target,
                           std::function<void()> found)
    : load_(std::make_shared<WatchedLoad>(std::move(source), std::move(target), std::move(found)))
{
    membership_ =
        std::make_unique<Membership>(Membership {ProcessWatchers().Join(settings, load_->target.serverStart, load_)});
}

OwnLockWatch::~OwnLockWatch()
{
    Stop();
}

std::shared_ptr<TargetCalls> OwnLockWatch::Calls() const
{
    return load_->calls;
}

void OwnLockWatch::Stop()
{
    if (!membership_)
        return;
    membership_->watcher->Leave(*load_);
    membership_.reset();
}

bool OwnLockWatch::Found() const
{
    return load_->found;
}

std::vector<std::string> OwnLockWatch::TakeNotices()
{
    std::lock_guard<std::mutex> lock(load_->noticesMutex);
    return std::exchange(load_->notices, {});
}
