#pragma once
// Watches a load whose source and target are sessions of one PostgreSQL
// server for the wait the server cannot see: the target's statement waiting
// on a lock the load's own source session holds (its statement changed or
// locked what the load writes into), directly or behind other sessions'
// waits. The source waits for the target to take its rows, so such a wait
// never ends by itself.
//
// The loads watched on one server, through one data source and role, share
// one watcher: a thread that looks once a second at how long each load's
// target has run its current statement (TargetCalls.h). Only when one has
// run for a second or more does it open a session of its own, outside the
// job threads' pools, of the target's role (which may cancel the target's
// statements), and ask the server about each load waiting so; at the first
// look that finds none waiting it closes that session again. A load that
// never waits so makes it open nothing.
//
// The watcher never asks on the source's session and touches neither it nor
// the target's while the target waits on anything else. A wait on the source
// is ended by cancelling the target's statement (the load then fails, and
// both sides are undone); the load is told first, so that it tries nothing
// again. Where the server cannot be asked (no session, no pg_blocking_pids,
// an error, a permission), the watcher stops asking for that load and says
// why, and the load waits as for any other lock.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "target/TargetOperations.h"
#include "tasks/odbcload/PostgreSqlSession.h"
#include "tasks/odbcload/TargetCalls.h"

struct WatchedLoad;

// One load's place in the watcher of its target's server and role.
class OwnLockWatch {
public:
    // Joins the watcher of the settings' sessions on the target's server
    // (started where there is none); opens nothing. `found` is called on the
    // watcher's thread when the target is found waiting on the source, before
    // its wait is ended.
    OwnLockWatch(const Quorix::TargetAccess::TargetConnectSettings& settings, PostgreSqlBackend source,
                 PostgreSqlBackend target, std::function<void()> found);
    ~OwnLockWatch();
    OwnLockWatch(const OwnLockWatch&) = delete;
    OwnLockWatch& operator=(const OwnLockWatch&) = delete;

    // Where the load marks the statements it runs on the target's session.
    std::shared_ptr<TargetCalls> Calls() const;
    // Leaves the watcher; once an ask about this load under way has ended,
    // nothing more is asked nor called for it.
    void Stop();
    // The target was found waiting on the source's lock.
    bool Found() const;
    // What the watcher has to say since the last call, for the log: that it
    // stopped asking and why, that it found the wait and ended it.
    std::vector<std::string> TakeNotices();

private:
    struct Membership;
    std::shared_ptr<WatchedLoad> load_;
    // Nothing once stopped.
    std::unique_ptr<Membership> membership_;
};
