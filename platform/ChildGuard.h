#pragma once
// A small process, forked from the scheduler before any thread exists, that
// outlives a crash of the scheduler long enough to end its children. Every
// child registers its process group with the guard before it runs its
// program (ChildSpawn.h) and is struck off once its owner has let it go.
// When the scheduler ends in any way (a stop, kill -9, a crash) the guard
// reads the end of its pipe; the process groups still registered then are
// asked to end (SIGTERM) and, after a short grace, killed.

#include <chrono>

namespace platform {

// Forks the guard; call it first thing in main, before any thread starts.
// False, with errno set, when it could not be started: children then still
// end with the scheduler's stop, but not after a crash.
bool StartChildGuard(std::chrono::milliseconds grace = std::chrono::seconds(2));

// The write end of the guard's pipe, or -1 without a guard. Children write
// their registration to it themselves, before their program starts.
int ChildGuardDescriptor();

// Strikes a process group off the guard's list.
void ForgetChildGroup(int groupId);

}  // namespace platform
