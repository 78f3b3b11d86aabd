/*
 * Runs a service program as a piped child from start to reaping. StartServiceProcess merges the
 * environments, starts the child, puts it into a handle and only then waits for the ready line, so
 * that each later failure stops the child through the handle's destructor. Meanwhile a
 * ServiceChild thread passes the error output on. Closing works in a strict order: end of input,
 * wait, kill if needed, reap, stop the reading, join the thread.
 */
#include "http/ServiceProcess.h"

#include "common/SystemMessage.h"
#include "common/TextConversion.h"
#include "platform/PipedChildProcess.h"

#include <boost/log/trivial.hpp>

#include <cstdio>
#include <stdexcept>
#include <thread>

namespace Quorix {

namespace {
// The error output's callback is promised at most 1024 bytes at a time; this buffer size keeps
// that promise.
constexpr std::size_t chunkSize = 1024;
// A ready line is short; a child that writes more without ending it is
// not a service that follows the contract.
constexpr std::size_t readyLineLimit = 64 * 1024;

// Serves the log only: the words are joined without quoting, so a blank inside an argument looks
// like a separator.
std::string CommandLineText(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const auto& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

// Passes the child's error output to the callback until the pipe ends. A
// callback that throws is reported once; later output is read and dropped,
// so that the child never blocks on a full pipe.
void ForwardErrorOutput(platform::PipedChildProcess& process, OutputCallback onErrorOutput)
{
    char buffer[chunkSize];
    bool forwarding = true;
    // A count of zero ends the loop and with it the thread.
    for (std::size_t count; (count = process.ReadError(buffer, sizeof buffer)) > 0;) {
        if (!forwarding)
            continue;
        try {
            onErrorOutput(buffer, count);
        } catch (const std::exception& error) {
            forwarding = false;
            BOOST_LOG_TRIVIAL(error) << "Child process [" << process.Pid()
                                     << "] error output could not be passed on: " << error.what();
        } catch (...) {
            forwarding = false;
            BOOST_LOG_TRIVIAL(error) << "Child process [" << process.Pid() << "] error output could not be passed on";
        }
    }
    onErrorOutput = nullptr;
}
}  // namespace

// A running child with the thread that forwards its error output.
class ServiceChild {
public:
    ServiceChild(std::unique_ptr<platform::PipedChildProcess> process, std::chrono::milliseconds exitTimeout,
                 OutputCallback onErrorOutput)
        : process(std::move(process)), exitTimeout(exitTimeout)
    {
        // The thread starts last, when the process member is set. It needs the member, since the
        // parameter of the same name has been moved from, and takes it by reference, so the
        // process must outlive the thread; CloseServiceChild joins it for that reason.
        errorThread = std::thread(ForwardErrorOutput, std::ref(*this->process), std::move(onErrorOutput));
    }
    ~ServiceChild();
    ServiceChild(const ServiceChild&) = delete;
    ServiceChild& operator=(const ServiceChild&) = delete;

    std::unique_ptr<platform::PipedChildProcess> process;
    std::chrono::milliseconds exitTimeout;
    std::thread errorThread;
};

// Stops the child: end of input, up to exitTimeout to exit, then killed;
// reaped with whatever it left running. Never throws.
void CloseServiceChild(ServiceChild& child) noexcept
{
    auto& process = *child.process;
    process.CloseInput();
    bool exited = false;
    try {
        exited = process.WaitForExit(child.exitTimeout);
    } catch (const std::exception& error) {
        BOOST_LOG_TRIVIAL(error) << "Child process [" << process.Pid() << "] cannot be waited for: " << error.what();
    }
    // A wait that threw leaves exited false, so the child is killed in that case as well.
    if (!exited) {
        BOOST_LOG_TRIVIAL(warning) << "Child process [" << process.Pid() << "] didn't exit quickly - terminating it";
        if (!process.KillGroup())
            BOOST_LOG_TRIVIAL(error) << FormatSystemError("kill", errno);
    }
    process.Reap();
    // The thread may still be blocked in ReadError, so reading is stopped before the join.
    // Destroying a thread that is still joinable would end the whole program.
    process.StopErrorReading();
    if (child.errorThread.joinable())
        child.errorThread.join();
}

ServiceChild::~ServiceChild()
{
    // The destructor's body runs before the members go, so the thread has ended by the time
    // process is destroyed.
    CloseServiceChild(*this);
}

// The special members are defined here because the unique_ptr can delete a ServiceChild only where
// that class is complete.
ServiceProcessHandle::ServiceProcessHandle() = default;
ServiceProcessHandle::ServiceProcessHandle(std::unique_ptr<ServiceChild> child) : child_(std::move(child))
{
}
ServiceProcessHandle::~ServiceProcessHandle() = default;

ServiceProcessHandle::ServiceProcessHandle(ServiceProcessHandle&& other) noexcept
    : message(std::move(other.message)), token(std::move(other.token)), child_(std::move(other.child_))
{
    // A moved-from string has an unspecified value; clearing makes the source an empty handle
    // without a stale URI or token.
    other.message.clear();
    other.token.clear();
}

ServiceProcessHandle& ServiceProcessHandle::operator=(ServiceProcessHandle&& other) noexcept
{
    if (this != &other) {
        // Assigning child_ closes the previous child, which can block for its exit time-out; the
        // old message and token stay until that is done.
        child_ = std::move(other.child_);
        message = std::move(other.message);
        token = std::move(other.token);
        other.message.clear();
        other.token.clear();
    }
    return *this;
}

bool ServiceProcessHandle::ChildHasEnded() const
{
    if (!child_)
        return false;
    try {
        return child_->process->HasExited();
    } catch (const platform::SystemCallError& error) {
        throw std::runtime_error(FormatSystemError(error.call, error.code().value()));
    }
}

EnvironmentMap ReadProcessEnvironment()
{
    EnvironmentMap environment;
    for (const auto& entry : platform::CurrentEnvironment()) {
        // The search starts at index 1, so a leading "=" belongs to the name: "=A=b" gives the
        // name "=A" and the value "b".
        const auto separator = entry.find('=', 1);
        if (separator != std::string::npos)
            environment.emplace(entry.substr(0, separator), entry.substr(separator + 1));
    }
    return environment;
}

void MergeEnvironment(EnvironmentMap& target, const std::map<std::wstring, std::wstring>& additions)
{
    // Assignment overwrites an existing entry, unlike the emplace in ReadProcessEnvironment.
    for (const auto& [name, value] : additions)
        target[ToUtf8(name)] = ToUtf8(value);
}

std::vector<std::string> BuildEnvironmentBlock(const EnvironmentMap& environment)
{
    std::vector<std::string> block;
    for (const auto& [name, value] : environment)
        block.push_back(name + "=" + value);
    return block;
}

ServiceProcessHandle StartServiceProcess(const std::vector<std::wstring>& arguments,
                                         const std::map<std::wstring, std::wstring>& environment,
                                         const ServiceStartLimits& limits, OutputCallback onErrorOutput)
{
    std::vector<std::string> argv;
    for (const auto& argument : arguments)
        argv.push_back(ToUtf8(argument));
    BOOST_LOG_TRIVIAL(debug) << "StartServiceProcess: '" << CommandLineText(argv) << "'";

    EnvironmentMap childEnvironment = ReadProcessEnvironment();
    // The caller's variables are merged last and so win over inherited ones.
    MergeEnvironment(childEnvironment, environment);
    std::unique_ptr<platform::PipedChildProcess> process;
    try {
        process = std::make_unique<platform::PipedChildProcess>(argv, BuildEnvironmentBlock(childEnvironment));
    } catch (const platform::SystemCallError& error) {
        throw std::runtime_error(FormatSystemError(error.call, error.code().value()));
    }
    // This reference stays valid when the pointer is moved below: ownership changes, the object
    // does not.
    platform::PipedChildProcess& child = *process;
    // From here on a throw destroys the handle and so stops the child. Its error output is already
    // being drained while the ready line is awaited.
    ServiceProcessHandle handle(
        std::make_unique<ServiceChild>(std::move(process), limits.exitTimeout, std::move(onErrorOutput)));

    // The ready line ends at the first CR LF; what follows it is dropped.
    std::string line;
    bool complete = false;
    bool timedOut = false;
    // One deadline covers the whole line, so a child that trickles out bytes gains no time. The
    // steady clock ignores changes of the system time.
    const auto deadline = std::chrono::steady_clock::now() + limits.readyTimeout;
    // The size is checked before each read, so the text can pass the limit by one chunk at most:
    // 65536 + 1024 = 66560 bytes.
    while (!complete && line.size() <= readyLineLimit) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        char buffer[chunkSize];
        // No value means that the time is up, either before the read or during it; a count of zero
        // means the end of the output. Less than a millisecond left is rounded down to 0 and
        // counts as up.
        const auto count = left.count() > 0 ? child.ReadOutput(buffer, sizeof buffer, left) : std::nullopt;
        if (!count) {
            timedOut = true;
            break;
        }
        if (*count == 0)
            break;
        line.append(buffer, *count);
        // The whole text is searched each time, because CR may end one chunk and LF begin the
        // next.
        if (const auto end = line.find("\r\n"); end != std::string::npos) {
            line.resize(end);
            complete = true;
        }
    }
    BOOST_LOG_TRIVIAL(debug) << "StartServiceProcess: [" << child.Pid() << "] child output: '" << line << "'";
    child.CloseOutput();

    // The time-out is tested first, so a line cut off by it is never parsed. A line cut off by the
    // end of output does go to the parser.
    if (timedOut)
        throw std::runtime_error("Child did not report ready within " + std::to_string(limits.readyTimeout.count()) +
                                 " ms");
    // A line whose CR LF came with the last chunk is accepted even when it is slightly over the
    // limit.
    if (!complete && line.size() > readyLineLimit)
        throw std::runtime_error("Child wrote no ready line within its first " + std::to_string(readyLineLimit) +
                                 " bytes");
    if (line.empty())
        throw std::runtime_error("Child exited without output");
    ServiceReply reply = ParseServiceReply(line);
    // In a failed reply the message is the error text, not a URI.
    if (!reply.success)
        throw std::runtime_error(ToUtf8(reply.message));
    handle.message = std::move(reply.message);
    handle.token = std::move(reply.token);
    return handle;
}

void WriteToStandardError(const char* data, std::size_t length)
{
    // The flush makes a write error show up in this call. The exception then makes
    // ForwardErrorOutput stop passing output on.
    if (std::fwrite(data, 1, length, stderr) != length || std::fflush(stderr) != 0)
        throw std::runtime_error(FormatSystemError("fwrite", errno));
}

std::string FormatSystemError(const std::string& call, int code)
{
    // Code 3 from "kill" gives "kill failed with error 3", and the system's text follows if there
    // is one.
    std::string text = call + " failed with error " + std::to_string(code);
    const std::string message = FormatSystemMessage(code);
    if (!message.empty())
        text += ": " + message;
    return text;
}

}  // namespace Quorix
