#pragma once
// Watches a load whose source and target are sessions of one PostgreSQL
// server for the wait the server cannot see: the target's statement waiting
// on a lock the load's own source session holds (its statement changed or
// locked what the load writes into), directly or behind other sessions'
// waits. The source waits for the target to take its rows, so such a wait
// never ends by itself.
//
// It asks from a session of its own, once a second, and touches neither
// the source's session nor the target's while the target waits on anything
// else. A wait on the source is ended by cancelling the target's statement
// (the load then fails, and both sides are undone); the load is told first,
// so that it tries nothing again. Where the server cannot be asked (no
// pg_blocking_pids, an error, a permission), the watch stops asking and
// says why, and the load waits as for any other lock.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rdbms/SessionHandles.h"
#include "tasks/odbcload/PostgreSqlSession.h"

namespace Quorix::TargetAccess {
class TargetOperations;
}

class OwnLockWatch {
public:
    // Its session is one more of the pool's for the target's connection
    // key: of the target's own role, which may cancel the target's
    // statements. `found` is called on the watch's thread when the target is
    // found waiting on the source, before its wait is ended.
    OwnLockWatch(Quorix::TargetAccess::TargetOperations& operations, int connectionKey, PostgreSqlBackend source,
                 PostgreSqlBackend target, std::function<void()> found);
    ~OwnLockWatch();
    OwnLockWatch(const OwnLockWatch&) = delete;
    OwnLockWatch& operator=(const OwnLockWatch&) = delete;

    // Takes the session and starts asking; the reason where no session can
    // be had (nothing is asked then). On the pool's thread.
    std::optional<std::string> Start();
    // Stops asking and gives the session back. On the pool's thread.
    void Stop();
    // The target was found waiting on the source's lock.
    bool Found() const { return found_; }
    // What the watch has to say since the last call, for the log: that it
    // stopped asking and why, that it found the wait and ended it.
    std::vector<std::string> TakeNotices();

private:
    void Run();
    void Note(std::string notice);

    Quorix::TargetAccess::TargetOperations& operations_;
    const int connectionKey_;
    const PostgreSqlBackend source_;
    const PostgreSqlBackend target_;
    const std::function<void()> onFound_;
    int entry_ = -1;
    Quorix::Rdbms::SessionStatement* statement_ = nullptr;
    std::atomic<bool> found_ {false};
    std::mutex mutex_;
    std::condition_variable stopRequested_;
    bool stopping_ = false;
    std::vector<std::string> notices_;
    std::thread thread_;
};
