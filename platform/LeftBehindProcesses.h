#pragma once
// Processes the scheduler's children leave running: a daemon a script
// started with setsid, in a session of its own that no child's process
// group holds, or a job left in the group of a script that has ended. Their
// parent gone, they would become the system's; here they become the
// scheduler's children, so that none outlives it.

namespace platform {

// Makes the scheduler the reaper of its descendants: a process left behind
// becomes its child when its parent ends, a thread of its own reaps each one
// as it ends, and StopAllChildren (ChildSpawn.h) ends those still running.
// Taken for left behind is a child of the scheduler it did not start that
// is in a session of its own, or in the session but in a process group led
// by another process and not the scheduler's own group. Call it first thing
// in main, before any thread starts: it blocks SIGCHLD, which that thread
// takes. False, with errno set, when it cannot be set up; such processes
// then go to the system as before.
bool AdoptLeftBehindProcesses();

}  // namespace platform
