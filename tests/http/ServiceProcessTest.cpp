/*
 * Starts child processes through StartServiceProcess and checks what the handle holds after the
 * ready line, how a failed start is reported, and what still runs once the handle is gone. The
 * fixture passes a mode to the child in ZIV_META_DSN, which selects the behaviour under test. The
 * child's error output goes to ErrorOutput, from which tests also read the process ids written
 * there. A child is closed by letting its handle leave a block, so ids needed afterwards are kept
 * outside that block. The last test starts no child and covers the merging of environment
 * variables.
 */
#include "http/ServiceProcess.h"
#include "http/ServiceConnection.h"
#include "tests/fixtures/ProcessState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace Quorix;
using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Gathers a child's error output.
class ErrorOutput {
public:
    // The callback keeps a pointer to this object, which must therefore outlive every child that
    // writes to it. Output is appended as it comes, since a piece may end in the middle of a line.
    OutputCallback Callback()
    {
        return [this](const char* data, std::size_t length) {
            std::lock_guard lock(mutex_);
            text_.append(data, length);
            changed_.notify_all();
        };
    }
    std::string Text()
    {
        std::lock_guard lock(mutex_);
        return text_;
    }
    // The number after "<label> " once the child has written it.
    pid_t Number(const std::string& label)
    {
        std::unique_lock lock(mutex_);
        // Zero stands for not found and is also what a timeout returns, so callers assert that the
        // result is greater than zero.
        pid_t number = 0;
        changed_.wait_for(lock, qxtest::Patience(), [&] {
            // The line must be complete, or the first digits of a number could be taken for all of
            // it. For the label "pid" and the text "pid 123\n", at is 0 and end is 7, so three
            // characters are read from position 4: "123".
            const auto at = text_.find(label + " ");
            const auto end = at == std::string::npos ? at : text_.find('\n', at);
            if (end != std::string::npos)
                number = std::stoi(text_.substr(at + label.size() + 1, end - at - label.size() - 1));
            return number != 0;
        });
        return number;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
};

// A closed child has 2 s to exit; the ready line may take as long as a
// test waits, since a sanitizer build starts slowly on a busy machine.
ServiceStartLimits Limits()
{
    return {2000ms, qxtest::Patience()};
}

class ServiceProcess : public testing::Test {
protected:
    ServiceProcessHandle Start(const std::wstring& mode, ServiceStartLimits limits = Limits())
    {
        return StartServiceProcess({ServiceOperatorProgram()}, {{L"ZIV_META_DSN", mode}}, limits, output.Callback());
    }
    std::string StartFailure(const std::wstring& mode, ServiceStartLimits limits = Limits())
    {
        try {
            // A start that succeeds returns a temporary handle, which is destroyed at the end of
            // this statement, before "started" is returned.
            Start(mode, limits);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "started";
    }

    // Being a member, this outlives the handles that the tests hold as local variables.
    ErrorOutput output;
};

}  // namespace

TEST_F(ServiceProcess, TheReadyLineEndsAtItsFirstCrLf)
{
    const ServiceProcessHandle extra = Start(L"extra-lines");
    EXPECT_TRUE(extra.HasChild());
    EXPECT_EQ(extra.message, L"m1");
    EXPECT_EQ(extra.token, L"t1");
    // A child that ends after a line ended by LF alone is read whole.
    const ServiceProcessHandle lfOnly = Start(L"lf-only-exit");
    EXPECT_EQ(lfOnly.message, L"m2");
}

TEST_F(ServiceProcess, StartsThatFailNameTheirCause)
{
    EXPECT_EQ(StartFailure(L"fail"), "no engine");
    EXPECT_THAT(StartFailure(L"no-token"), HasSubstr("Key not found"));
    EXPECT_EQ(StartFailure(L"exit-silently"), "Child exited without output");
    // The child's error output has been passed on by then.
    EXPECT_THAT(output.Text(), HasSubstr("dying"));
    // Waiting for the ready line is bounded.
    EXPECT_EQ(StartFailure(L"silent", {2000ms, 300ms}), "Child did not report ready within 300 ms");
    // A line feed alone does not end the ready line. With the child still running, the wait goes
    // on until its limit, unlike lf-only-exit above, where the child's end completes the line.
    EXPECT_EQ(StartFailure(L"lf-only-wait", {2000ms, 300ms}), "Child did not report ready within 300 ms");

    try {
        StartServiceProcess({L"/nonexistent/QxlServiceOperator"}, {}, {}, output.Callback());
        FAIL();
    } catch (const std::runtime_error& error) {
        // Error 2 is ENOENT, as no such program exists; the system's own text after the colon is
        // left open.
        EXPECT_THAT(error.what(), StartsWith("posix_spawn failed with error 2: "));
    }
}

TEST_F(ServiceProcess, AChildThatIgnoresTheEndOfItsInputIsKilledAfterTheExitTimeout)
{
    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    {
        const ServiceProcessHandle handle = Start(L"ignore-stdin", {300ms, qxtest::Patience()});
        pid = output.Number("pid");
        ASSERT_GT(pid, 0);
        // The child must still be running here, or its end would say nothing about the kill on
        // closing.
        EXPECT_FALSE(handle.ChildHasEnded());
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    EXPECT_TRUE(qxtest::EndsWithin(pid));
}

TEST_F(ServiceProcess, ClosingAChildStopsWhatItStarted)
{
    pid_t grandchild = 0;
    {
        const ServiceProcessHandle handle = Start(L"grandchild");
        grandchild = output.Number("grandchild");
        ASSERT_GT(grandchild, 0);
    }
    EXPECT_TRUE(qxtest::EndsWithin(grandchild));
}

TEST_F(ServiceProcess, ACallbackThatThrowsDoesNotStopTheChild)
{
    // Called directly, because Start would install the gathering callback instead of one that
    // throws.
    const ServiceProcessHandle handle =
        StartServiceProcess({ServiceOperatorProgram()}, {{L"ZIV_META_DSN", L"echo"}}, Limits(),
                            [](const char*, std::size_t) { throw std::runtime_error("cannot write"); });
    EXPECT_THAT(handle.message, StartsWith(L"http://127.0.0.1:"));
}

TEST(ServiceEnvironment, CallerVariablesOverrideInheritedOnesAndAreAdded)
{
    // Names that differ only in case are separate variables: PATH is overridden below and Path
    // keeps its value.
    EnvironmentMap environment {{"PATH", "/bin"}, {"Path", "other"}, {"HOME", "/root"}};
    MergeEnvironment(environment, {{L"PATH", L"/usr/bin"}, {L"ZIV_META_PWD", L"s\u00e9cret"}});
    // The order is by byte value, so PATH comes before Path. The last literal is split because the
    // c of "cret" would otherwise be read as one more hex digit of \xa9.
    EXPECT_THAT(BuildEnvironmentBlock(environment),
                testing::ElementsAre("HOME=/root", "PATH=/usr/bin", "Path=other",
                                     "ZIV_META_PWD=s\xc3\xa9"
                                     "cret"));
    EXPECT_FALSE(ReadProcessEnvironment().empty());
}
