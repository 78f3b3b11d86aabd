// The watch on a load whose source and target are sessions of one
// PostgreSQL server: the target's waits on locks of the source's own session
// (OwnLockWatch.h), told apart from a session of another server by the
// server's start.

#include "tasks/odbcload/OdbcLoad.h"

#include "common/LogLevel.h"
#include "tasks/odbcload/OwnLockWatch.h"
#include "tasks/odbcload/TargetRowWriter.h"

void OdbcLoad::ReadSourceBackend()
{
    // On a statement of its own, outside any transaction: nothing of the
    // load has run yet.
    Quorix::Rdbms::SessionStatement statement;
    statement.Allocate(source_.Connection());
    sourceBackend_ = ReadPostgreSqlBackend(statement);
}

std::shared_ptr<TargetCalls> OdbcLoad::WatchOwnLocks(const std::optional<PostgreSqlBackend>& target)
{
    const auto off = [this](const std::string& why) {
        Log(LogLevel::Connection,
            "Task %d The check whether the target waits on the load's own source session is off, and the load waits "
            "as on any other session: %s",
            task_.task.taskKey, why.c_str());
        return nullptr;
    };
    if (!sourceBackend_)
        return off("the source's server does not tell its session's process");
    if (!target)
        return off("the target's server does not tell its session's process");
    if (sourceBackend_->serverStart != target->serverStart) {
        Log(LogLevel::Trace, "Task %d The source and the target are sessions of two servers", task_.task.taskKey);
        return nullptr;
    }
    // The watcher's session, should it need one, is of the target's own
    // connection: its role may cancel the target's statements.
    const auto settings = task_.targetOperations.ConnectSettingsOf(task_.object.connectionKey);
    if (!settings)
        return off("no session to ask from: " + task_.targetOperations.lastErrorText);
    watch_ = std::make_unique<OwnLockWatch>(*settings, *sourceBackend_, *target, [this] { writer_->Abandon(); });
    return watch_->Calls();
}

bool OdbcLoad::OwnLockWaited() const
{
    return watch_ && watch_->Found();
}

void OdbcLoad::LogWatchNotices()
{
    if (!watch_)
        return;
    for (const std::string& notice : watch_->TakeNotices())
        Log(LogLevel::Connection, "Task %d %s", task_.task.taskKey, notice.c_str());
}

void OdbcLoad::StopWatch()
{
    if (!watch_)
        return;
    watch_->Stop();
    LogWatchNotices();
}
