// Runs the scheduler program as a child process in service mode, controls
// it with signals as systemd would, and reads what it logged and notified.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/scheduler/SchedulerTestSupport.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

class QxlSchedProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = folder_ / "bin/QxlSched";
        std::filesystem::create_directories(folder_ / "bin");
        std::filesystem::copy_file(QXLSCHED_PROGRAM, program_);
        logFile_ = folder_ / "e2e.log";
        folder_.Write("bin/QxlSched_e2e.ini",
                      "[Service]\nScheduler Name=E2E\nLogfile=" + logFile_ +
                          "\nLocal Pass=topsecret\nRefresh Interval=1\n\n"
                          "[Odbc]\nODBC=qxl_e2e\nUser=scott\nPassword=odbcsecret\n");
    }

    void TearDown() override
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }

    void Spawn(const std::string& notifySocket = std::string())
    {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            if (std::strncmp(*variable, "NOTIFY_SOCKET=", 14) != 0)
                environment.push_back(*variable);
        }
        if (!notifySocket.empty())
            environment.push_back("NOTIFY_SOCKET=" + notifySocket);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string name = "e2e";
        char* argv[] = {program_.data(), name.data(), nullptr};

        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        ASSERT_EQ(0, posix_spawn(&child_, program_.c_str(), nullptr, &attributes, argv, envp.data()));
        posix_spawnattr_destroy(&attributes);
    }

    // Waits until the log holds the text at least the given number of times.
    bool WaitForLog(const std::string& text, int times = 1)
    {
        for (auto end = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < end;) {
            std::string content = ReadWholeFile(logFile_);
            int found = 0;
            for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + 1))
                ++found;
            if (found >= times)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // The child's exit status, or -1 when it did not end in time.
    int WaitForExit()
    {
        for (auto end = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < end;) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    void ExpectLinesInOrder(const std::vector<std::string>& lines)
    {
        std::string content = ReadWholeFile(logFile_);
        size_t at = 0;
        for (const std::string& line : lines) {
            size_t found = content.find(line + "\r\n", at);
            ASSERT_NE(std::string::npos, found) << "missing in order: " << line << "\n" << content;
            at = found;
        }
        EXPECT_EQ(std::string::npos, content.find("topsecret"));
        EXPECT_EQ(std::string::npos, content.find("odbcsecret"));
    }

    TempFolder folder_;
    std::string program_;
    std::string logFile_;
    pid_t child_ = 0;
};

class NotifySocket {
public:
    explicit NotifySocket(const std::string& path) : path_(path)
    {
        descriptor_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ = bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotifySocket() { close(descriptor_); }
    bool Bound() const { return bound_; }

    // The next notification, waiting up to 15 seconds.
    std::string Next()
    {
        timeval timeout {15, 0};
        setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[512];
        ssize_t got = recv(descriptor_, buffer, sizeof buffer, 0);
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string("<nothing>");
    }

private:
    std::string path_;
    int descriptor_;
    bool bound_ = false;
};

}  // namespace

TEST_F(QxlSchedProcessTest, ServiceStartsPausesContinuesAndStopsOnSignals)
{
    Spawn();
    ASSERT_TRUE(WaitForLog("Service status: Running"));
    ASSERT_EQ(0, kill(child_, SIGUSR1));
    ASSERT_TRUE(WaitForLog("Service status: Paused"));
    ASSERT_EQ(0, kill(child_, SIGUSR2));
    ASSERT_TRUE(WaitForLog("Service status: Running", 2));
    ASSERT_EQ(0, kill(child_, SIGTERM));
    EXPECT_EQ(0, WaitForExit());

    ExpectLinesInOrder(
        {"Scheduler from Quorix Version 8.6.1.0 (build 210317-053022) using Oracle OCI", "Starting scheduler e2e",
         "Service logfile opened", "Service status: Start pending (check point 1)",
         "Service status: Start pending (check point 2)", "Service status: Running", "Service status: Pause pending",
         "Service status: Paused", "Service status: Continue pending", "Service status: Running",
         "Service status: Stop pending", "Terminate called. Shutting down service",
         "Logging the shutdown in meta data and closing connection", "Closing the log file"});
    ExpectLinesInOrder({"Starting main thread", "Scheduler Name E2E\r\n", "Local Pass ********\r\n",
                        "ODBC DB qxl_e2e\r\n", "ODBC User scott\r\n"});
}

TEST_F(QxlSchedProcessTest, UnderSystemdTheStatesGoToTheNotifySocket)
{
    NotifySocket notify(folder_ / "notify");
    ASSERT_TRUE(notify.Bound());
    Spawn(folder_ / "notify");
    EXPECT_EQ("EXTEND_TIMEOUT_USEC=5000000\nSTATUS=Start pending (check point 1)", notify.Next());
    EXPECT_EQ("EXTEND_TIMEOUT_USEC=5000000\nSTATUS=Start pending (check point 2)", notify.Next());
    EXPECT_EQ("READY=1\nSTATUS=Running", notify.Next());
    ASSERT_EQ(0, kill(child_, SIGUSR1));
    EXPECT_EQ("EXTEND_TIMEOUT_USEC=1000000\nSTATUS=Pause pending", notify.Next());
    EXPECT_EQ("STATUS=Paused", notify.Next());
    ASSERT_EQ(0, kill(child_, SIGUSR2));
    EXPECT_EQ("EXTEND_TIMEOUT_USEC=1000000\nSTATUS=Continue pending", notify.Next());
    EXPECT_EQ("READY=1\nSTATUS=Running", notify.Next());
    ASSERT_EQ(0, kill(child_, SIGINT));
    EXPECT_EQ("STOPPING=1\nEXTEND_TIMEOUT_USEC=5000000\nSTATUS=Stop pending", notify.Next());
    EXPECT_EQ("STATUS=Stopped", notify.Next());
    EXPECT_EQ(0, WaitForExit());
    EXPECT_EQ(std::string::npos, ReadWholeFile(logFile_).find("Service status:"));
    ExpectLinesInOrder({"Terminate called. Shutting down service", "Closing the log file"});
}

TEST(QxlSchedUnitFile, PassesSystemdVerification)
{
    if (access("/usr/bin/systemd-analyze", X_OK) != 0 && access("/bin/systemd-analyze", X_OK) != 0)
        GTEST_SKIP() << "systemd-analyze is not installed";
    TempFolder folder;
    std::string unit = ReadWholeFile(QXLSCHED_UNIT_FILE);
    const std::string installed = "/usr/local/bin/QxlSched";
    size_t at = unit.find("ExecStart=" + installed);
    ASSERT_NE(std::string::npos, at);
    unit.replace(at + 10, installed.size(), QXLSCHED_PROGRAM);
    std::string path = folder.Write("QxlSched@.service", unit);
    std::string command = "systemd-analyze verify '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string output;
    char buffer[256];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    EXPECT_EQ(0, pclose(pipe)) << output;
    EXPECT_EQ("", output);
}
