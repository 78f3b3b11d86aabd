#pragma once
// The scheduler's record of the children it started itself, which the
// starts of children (ChildSpawn.cpp) and the reaper of what they leave
// behind (LeftBehindProcesses.cpp) share; for platform's own use.

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <vector>

#include "platform/ChildSpawn.h"

namespace platform {

struct ChildList {
    std::mutex lock;
    // The groups of StartChild's children that run (a child's pid is its
    // group's): ended by a stop.
    std::set<pid_t> groups;
    // The groups of those that run through a stop (ChildStart).
    std::set<pid_t> groupsThroughStop;
    // Children an owner waits for by pid: recorded with their start, struck
    // off once their owner has reaped them (or let them go), and never
    // reaped by anyone else meanwhile.
    std::set<pid_t> awaited;
    // Children no owner waits for (programs started to run on by
    // themselves, the guard): reaped when they end, never ended by a stop.
    std::set<pid_t> unattended;
    bool stopped = false;
    bool adopting = false;
    // Held shared by a start from its spawn until its child is recorded and
    // by an owner's reap until its child is struck off; exclusively while
    // the children are looked through, so that the children the system
    // lists and the record agree.
    std::shared_mutex recording;
};

ChildList& Children();

// Looks through this process's children for those it did not start itself
// (LeftBehindProcesses.h), reaps the ones that have ended and hands each
// one still running to visit. No start, no owner's reap and no other
// look-through runs meanwhile, so a pid handed on is still this process's
// unreaped child. Does nothing unless they are adopted. What a library
// forked (OpenLibraryChildren) is left to the library.
void VisitLeftBehind(const std::function<void(pid_t)>& visit);

// A child of this process that a library forked, held by its pidfd (the
// caller's to close).
struct LibraryChild {
    pid_t pid;
    int descriptor;
};

// This process's children that no start recorded and that stay in its own
// process group: what the libraries it loaded forked and wait for
// themselves (popen, a database client's own server process), but for the
// pids in known. Each pidfd is opened while its pid still names that child,
// unreaped: it keeps to that process, so nothing sent through it reaches
// another that takes the pid once the library has reaped its child.
std::vector<LibraryChild> OpenLibraryChildren(const std::set<pid_t>& known);

// Hands the step and pid to what WatchLibraryChildSteps set, if anything.
void PassLibraryChildStep(LibraryChildStep step, pid_t child);

}  // namespace platform
