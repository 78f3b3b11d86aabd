#pragma once
// A child process whose standard input, output and error are pipes held by
// its owner: the owner closes the input to ask it to stop, reads its output
// with a time limit and its error output on a thread of its own. The child
// leads its own process group, so that stopping it also stops what it
// started; a child still there when its owner lets go is killed and reaped.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// A failed system call, with its name.
struct SystemCallError : std::system_error {
    SystemCallError(int code, const std::string& call)
        : std::system_error(code, std::generic_category(), call), call(call)
    {
    }
    std::string call;
};

// The entries ("NAME=value") of the running program's environment.
std::vector<std::string> CurrentEnvironment();

class PipedChildProcess {
public:
    // Starts argv[0] (a path, never searched for) with exactly the given
    // environment entries. Throws SystemCallError.
    PipedChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~PipedChildProcess();
    PipedChildProcess(const PipedChildProcess&) = delete;
    PipedChildProcess& operator=(const PipedChildProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // Up to size bytes of the child's standard output: the count read, 0 at
    // the end of the output, nothing when the time-out passed first.
    std::optional<std::size_t> ReadOutput(char* buffer, std::size_t size, std::chrono::milliseconds timeout);
    void CloseOutput();
    void CloseInput();

    // Up to size bytes of the child's error output, waiting for them: 0 at
    // the end of the output, or once StopErrorReading was called and nothing
    // more is waiting in the pipe. Safe on another thread than the rest.
    std::size_t ReadError(char* buffer, std::size_t size);
    void StopErrorReading();

    // Whether the child has ended, without reaping it. Throws
    // SystemCallError when the system cannot tell.
    bool HasExited() const;
    // True when the child ended within the time.
    bool WaitForExit(std::chrono::milliseconds timeout) const;
    // SIGKILL to the whole process group; false when it could not be sent.
    bool KillGroup();
    // After the child ended: kills what is left of its group and reaps it.
    void Reap();

private:
    void CloseDescriptor(int& descriptor);

    pid_t pid_ = -1;
    bool reaped_ = false;
    int input_ = -1;
    int output_ = -1;
    int error_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> stopRequested_ {false};
};

}  // namespace platform
