#pragma once
// When the target's session began the statement it runs for the load, for a
// watch that asks about the session only once a statement has run a while
// (OwnLockWatch.h). Set by whichever thread runs the statement, read by any.

#include <atomic>
#include <chrono>
#include <optional>

class TargetCalls {
public:
    using Clock = std::chrono::steady_clock;

    void Begin() { since_ = Clock::now().time_since_epoch().count(); }
    void End() { since_ = None; }
    // How long the statement under way has run at `now`; nothing between
    // statements.
    std::optional<Clock::duration> Running(Clock::time_point now) const
    {
        const Clock::rep since = since_;
        if (since == None)
            return std::nullopt;
        return now - Clock::time_point(Clock::duration(since));
    }

    // Marks the statements of its scope; nothing where there are no calls to
    // mark.
    class Scope {
    public:
        explicit Scope(TargetCalls* calls) : calls_(calls)
        {
            if (calls_ != nullptr)
                calls_->Begin();
        }
        ~Scope()
        {
            if (calls_ != nullptr)
                calls_->End();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TargetCalls* const calls_;
    };

private:
    static constexpr Clock::rep None = Clock::duration::min().count();
    std::atomic<Clock::rep> since_ {None};
};
