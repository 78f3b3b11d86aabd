#pragma once
// Runs an action when a scope ends unless dismissed first. The guards of the
// dispatcher free a back-end handle on every way out of a half-done step.

#include <exception>
#include <functional>
#include <utility>

#include "OdbcClientLib/IQxOdbcBackEnd.h"

namespace Quorix {

class ScopeGuard {
public:
    explicit ScopeGuard(std::function<void()> action)
        : action_(std::move(action)), uncaughtAtStart_(std::uncaught_exceptions())
    {
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    // An exception of the action is passed on at a normal scope exit and
    // swallowed while another exception unwinds the scope.
    ~ScopeGuard() noexcept(false)
    {
        if (!action_)
            return;
        try {
            action_();
        } catch (...) {
            if (std::uncaught_exceptions() == uncaughtAtStart_)
                throw;
        }
    }

    void Dismiss() { action_ = nullptr; }

private:
    std::function<void()> action_;
    int uncaughtAtStart_;
};

inline ScopeGuard MakeScopeExitEnvHandleCloser(IQxOdbcBackEnd& backEnd, QxOdbcHandle handle)
{
    return ScopeGuard([&backEnd, handle] { backEnd.SQLFreeEnv(handle); });
}

inline ScopeGuard MakeScopeExitDbcHandleCloser(IQxOdbcBackEnd& backEnd, QxOdbcHandle handle)
{
    return ScopeGuard([&backEnd, handle] { backEnd.SQLFreeConnect(handle); });
}

inline ScopeGuard MakeScopeExitStmtHandleCloser(IQxOdbcBackEnd& backEnd, QxOdbcHandle handle)
{
    return ScopeGuard([&backEnd, handle] { backEnd.SQLFreeStmt(handle, Odbc::SQL_DROP); });
}

}  // namespace Quorix
