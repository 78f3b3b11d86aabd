#pragma once
// A scenario for the stand-in of the tool's programs (QxlOdl.exe,
// QxlSQL.exe, the cube tools ... in the build's program folder): what it
// writes, how long it runs and how it exits, set through the environment it
// inherits, and what it recorded of its run. The process environment is
// restored when the scenario ends.

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fixtures/WaitFor.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace qxtest {

class ToolProgramStandIn {
public:
    // The program folder that holds the stand-ins, with its trailing "/".
    static std::string Directory() { return QX_STAND_IN_DIR; }

    ToolProgramStandIn()
    {
        Clear();
        setenv("QX_STANDIN_RECORD", (folder_ / "run-").c_str(), 1);
    }
    ~ToolProgramStandIn() { Clear(); }
    ToolProgramStandIn(const ToolProgramStandIn&) = delete;
    ToolProgramStandIn& operator=(const ToolProgramStandIn&) = delete;

    void Output(const std::string& text) { setenv("QX_STANDIN_OUTPUT", text.c_str(), 1); }
    void Error(const std::string& text) { setenv("QX_STANDIN_ERROR", text.c_str(), 1); }
    void Detail(const std::string& text) { setenv("QX_STANDIN_DETAIL", text.c_str(), 1); }
    void Exit(int code) { setenv("QX_STANDIN_EXIT", std::to_string(code).c_str(), 1); }
    void RemoveOutput() { setenv("QX_STANDIN_REMOVE_OUTPUT", "1", 1); }
    // Leaves a FIFO in place of the file that took standard output.
    void FifoForOutput() { setenv("QX_STANDIN_FIFO_OUTPUT", "1", 1); }
    // Sleeps after writing, with a child of its own sleeping too.
    void Sleep(int seconds) { setenv("QX_STANDIN_SLEEP", std::to_string(seconds).c_str(), 1); }

    // The argument vector of the program's last run, its path first; empty
    // when it did not run.
    std::vector<std::string> Arguments(const std::string& program) const { return Entries(program + ".args"); }
    // Its environment as NAME=value entries.
    std::vector<std::string> Environment(const std::string& program) const { return Entries(program + ".env"); }
    // The process id of the child a sleeping run started; 0 when none.
    pid_t Grandchild(const std::string& program) const
    {
        const std::string text = ReadWholeFile(folder_ / ("run-" + program + ".grandchild"));
        return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
    }
    // Waits for a run that was not waited for to be recorded.
    ::testing::AssertionResult WaitForRun(const std::string& program) const
    {
        const std::string record = folder_ / ("run-" + program + ".env");
        return qxtest::WaitFor("the run of " + program, [&] { return std::filesystem::exists(record); });
    }

private:
    static void Clear()
    {
        for (const char* name :
             {"QX_STANDIN_RECORD", "QX_STANDIN_OUTPUT", "QX_STANDIN_ERROR", "QX_STANDIN_DETAIL", "QX_STANDIN_EXIT",
              "QX_STANDIN_REMOVE_OUTPUT", "QX_STANDIN_FIFO_OUTPUT", "QX_STANDIN_SLEEP"})
            unsetenv(name);
    }

    std::vector<std::string> Entries(const std::string& name) const
    {
        const std::string content = ReadWholeFile(folder_ / ("run-" + name));
        std::vector<std::string> entries;
        for (std::size_t start = 0, end; (end = content.find('\0', start)) != std::string::npos; start = end + 1)
            entries.push_back(content.substr(start, end - start));
        return entries;
    }

    TempFolder folder_;
};

}  // namespace qxtest
