#pragma once
// One run of a program of the design tool (the loader, the SQL-block
// runner ...): started from its argument vector, so that no shell reads
// any value; its standard output and error written into the files its
// caller reads back; the repository's ZIV_META_* variables, which its
// environment markers name, in its own environment; waited for without a
// time limit unless its owner sets one.

#include <chrono>
#include <optional>
#include <string>

#include "tasks/childprogram/ChildArguments.h"

struct ChildProgramCommand {
    // The program's path: the program directory and its file name.
    std::string program;
    ChildArguments arguments;
    std::string outputFile;
    // The output file again when both streams go into one file.
    std::string errorFile;
};

struct ChildProgramExit {
    // The exit status (128 + the signal number when a signal ended it);
    // nothing when the program could not be started or waited for.
    std::optional<int> status;
    // The system's error number of a failed start, else 0.
    int error = 0;
    // Why the program could not be started or waited for, naming what
    // failed (an output file that cannot be made, the program itself).
    std::string failure;
    // The program outran its time limit and was killed.
    bool timedOut = false;

    bool Started() const { return status.has_value(); }
    // The exit status, or -1 when there is none.
    int Returned() const { return status.value_or(-1); }
};

// The command written out for the log, as a command interpreter would take
// it: ""program" arguments > "output" 2> "error"" (or 2>&1 for one file).
std::string CommandLineText(const ChildProgramCommand& command);

// "Unexpected system error when executing program <name>" and why, for a
// run that could not be started or waited for.
std::string StartFailureMessage(const std::string& programName, const ChildProgramExit& run);

// A program still running when the time limit has passed is killed with
// everything it started (its process group).
ChildProgramExit RunChildProgram(const ChildProgramCommand& command,
                                 std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);
