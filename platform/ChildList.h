#pragma once
// The scheduler's record of its children, which the starts of children
// (ChildSpawn.cpp) and the reaper of what they leave behind
// (LeftBehindProcesses.cpp) share; for platform's own use.

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <set>
#include <shared_mutex>

namespace platform {

struct ChildList {
    std::mutex lock;
    // The groups of the children that run (a child's pid is its group's).
    std::set<pid_t> groups;
    // Programs started to run on by themselves: reaped when they end, never
    // ended by a stop. Recorded only while processes left behind are
    // adopted, for only then do they become the scheduler's children.
    std::set<pid_t> detached;
    bool stopped = false;
    bool adopting = false;
    // Held shared by a start from its fork until its child is recorded, and
    // exclusively while the children are looked through: no child is taken
    // for one left behind before it is recorded.
    std::shared_mutex starting;
};

ChildList& Children();

// Looks through this process's children for those its children left behind
// (LeftBehindProcesses.h), reaps the ones that have ended and hands each
// one still running to visit. No start and no other look-through runs
// meanwhile, so a pid handed on is still this process's unreaped child.
// Does nothing unless they are adopted.
void VisitLeftBehind(const std::function<void(pid_t)>& visit);

// True while a process of one of the groups still runs (has not ended: one
// that has ended only waits to be reaped). Once none does, whatever the
// groups' processes left behind has become this process's child.
bool AnyRunsIn(const std::set<pid_t>& groups);

}  // namespace platform
