#pragma once
// Local service programs the scheduler starts itself. StartServiceProcess
// starts one as a child with piped standard handles and the scheduler's
// environment plus the caller's variables, reads the one line the child
// writes when it is ready ({"success", "message", "token"} and CR LF), and
// returns a handle that owns the running child with the message and token.
// The child's error output goes, chunk by chunk, to a callback on a thread
// of its own. Destroying the handle closes the child's input (its request
// to stop), gives it the exit time-out and then kills it with everything it
// started.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "http/ServiceReadyLine.h"

namespace Quorix {

// Receives the child's error output, 1 to 1024 bytes at a time.
using OutputCallback = std::function<void(const char* data, std::size_t length)>;

// The child's environment, by variable name as the system spells it.
using EnvironmentMap = std::map<std::string, std::string>;

// The scheduler's environment; an entry without "=" after its first
// character is skipped, and of two entries with one name the first stays.
EnvironmentMap ReadProcessEnvironment();
// Sets every variable of the additions (UTF-8 names and values) in target.
void MergeEnvironment(EnvironmentMap& target, const std::map<std::wstring, std::wstring>& additions);
// The entries "NAME=value" in map order.
std::vector<std::string> BuildEnvironmentBlock(const EnvironmentMap& environment);

class ServiceChild;

class ServiceProcessHandle {
public:
    ServiceProcessHandle();
    ServiceProcessHandle(std::unique_ptr<ServiceChild> child);
    ~ServiceProcessHandle();
    ServiceProcessHandle(ServiceProcessHandle&& other) noexcept;
    // Closes the child this handle held before.
    ServiceProcessHandle& operator=(ServiceProcessHandle&& other) noexcept;

    bool HasChild() const { return child_ != nullptr; }
    // Whether the child's process has ended; throws std::runtime_error when
    // the system cannot tell. False without a child.
    bool ChildHasEnded() const;

    // The ready line's message (the service's base URI) and token.
    std::wstring message;
    std::wstring token;

private:
    std::unique_ptr<ServiceChild> child_;
};

struct ServiceStartLimits {
    // How long a closed child may take to exit before it is killed.
    std::chrono::milliseconds exitTimeout {10000};
    // How long the start waits for the ready line.
    std::chrono::milliseconds readyTimeout {60000};
};

// Starts arguments[0], an absolute path, with the other arguments. Throws
// std::runtime_error when the child cannot be started, says nothing ("Child
// exited without output"), does not finish its ready line in time, or
// reports failure (its message); the JSON library's error when the line is
// unreadable. A child that failed has been stopped when the error arrives.
ServiceProcessHandle StartServiceProcess(const std::vector<std::wstring>& arguments,
                                         const std::map<std::wstring, std::wstring>& environment,
                                         const ServiceStartLimits& limits, OutputCallback onErrorOutput);

// An output callback that copies the bytes to the scheduler's own standard
// error; throws std::runtime_error when the write fails.
void WriteToStandardError(const char* data, std::size_t length);

// "<call> failed with error <code>" and, when the system has one, ": " and
// its text for the code.
std::string FormatSystemError(const std::string& call, int code);

}  // namespace Quorix
