#pragma once
// A child process in a process group of its own (ChildSpawn.h: it never
// outlives the scheduler). The child gets the scheduler's environment plus
// the pairs its owner gives (so values meant for one child never enter the
// scheduler's environment), standard input from /dev/null, and standard
// output and error captured through a close-on-exec pipe or written into
// files its owner names. When the owner lets go of the child, whatever
// still runs in its process group is killed and the child is reaped.

#include "platform/ChildEnvironment.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

class ManualResetEvent;

// Files that take a child's standard output and error in place of the
// capture pipe, created new and owner only (CreateOwnFile) as the child
// starts; one file takes both when the two paths are equal.
struct OutputFiles {
    std::string output;
    std::string error;
};

// What becomes of a program that is a text file without an interpreter line:
// refused (ENOEXEC), or run by /bin/sh as the command interpreter would.
enum class PlainTextProgram { Refused, RunByShell };

class ChildProcess {
public:
    enum class WaitResult { Exited, TimedOut, Failed, OtherSignalled };

    // Starts argv[0] (a path, not searched) with the given arguments. An
    // addition replaces a variable of the same name. Throws std::system_error
    // carrying the errno of the failed start (an output file that cannot be
    // opened included).
    ChildProcess(const std::vector<std::string>& argv, const EnvironmentAdditions& additions,
                 const OutputFiles* files = nullptr, PlainTextProgram plainText = PlainTextProgram::Refused);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // Waits for the child's end, reading its output meanwhile; no limit when
    // limit is empty. Returns OtherSignalled as soon as other (when given) is
    // set. The thread sleeps until one of these happens. On Failed,
    // errorCode holds the errno.
    WaitResult Wait(std::optional<std::chrono::milliseconds> limit, const ManualResetEvent* other = nullptr,
                    int* errorCode = nullptr);
    bool HasExited();
    // Kills the process group and reaps the child; true when it had already
    // ended or the kill succeeded.
    bool Kill();
    // The exit code once the child has ended; 128 + the signal number for a
    // child ended by a signal, as the shell reports it.
    std::optional<uint32_t> ExitCode() const { return exitCode_; }
    // Everything the child wrote to its standard output and error so far.
    const std::string& Output() const { return output_; }
    // True when the child ended while the scheduler stopped its children.
    bool Stopped() const { return stopped_; }

private:
    bool Reap(bool block);
    // Reads what the pipe holds (once poll says so); closes it at its end.
    void ReadOutput();
    void DrainAvailable();

    pid_t pid_ = -1;
    // A pidfd: readable once the child has ended.
    int pidDescriptor_ = -1;
    int outputPipe_ = -1;
    std::optional<uint32_t> exitCode_;
    // Why the child could not be reaped (its status lost): the wait fails
    // rather than wait on an end it can never take.
    int reapError_ = 0;
    bool stopped_ = false;
    std::string output_;
};

// Starts argv[0] (a path, not searched) as a process that runs on by itself:
// in a session of its own, standard streams on /dev/null, none of the
// scheduler's descriptors, and never waited for (StartDetachedChild: it
// leaves no zombie and runs on after a stop). The environment as for
// ChildProcess.
// 0 when the program is running, else the errno of the failed start.
int StartDetachedProcess(const std::vector<std::string>& argv, const EnvironmentAdditions& additions);

}  // namespace platform
