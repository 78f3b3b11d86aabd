#pragma once
// Processes the scheduler's children leave running: a daemon a script
// started with setsid, a job it started in a process group of its own
// (timeout, a job of "set -m"), or anything left in the group of a script
// that has ended. Their parent gone, they would become the system's; here
// they become the scheduler's children, so that none outlives it.

namespace platform {

// Makes the scheduler the reaper of its descendants: a process left behind
// becomes its child when its parent ends, a thread of its own reaps each one
// as it ends, and StopAllChildren (ChildSpawn.h) ends those still running.
// Taken for left behind is every child of the scheduler that it did not
// start itself (ChildSpawn.h records each start), whatever its group or
// session, but for one that stays in the scheduler's own process group:
// that one a library forked and waits for itself (popen, a database
// client's own server), and its exit status stays the library's (a stop
// ends it after the job threads, EndLibraryChildren in ChildSpawn.h). A
// task never leaves one there: every task runs in a session of its own, and
// a process joins only a group of its own session.
// Call it first thing in main, before any thread starts: it blocks
// SIGCHLD, which that thread takes. False, with errno set, when it cannot
// be set up; such processes then go to the system as before.
bool AdoptLeftBehindProcesses();

}  // namespace platform
