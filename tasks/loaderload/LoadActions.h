#pragma once
// The load actions of a load table, run after its native load: file
// actions on the load's work files (move, copy or delete its data file or
// all its files), read from the repository in their order. They are done
// through the file system, never through a command interpreter, so that no
// name from the repository is read as a command.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "repository/LoadTableReads.h"
#include "tasks/TaskContext.h"

struct LoadActionsRequest {
    std::int32_t objectKey = 0;
    std::int32_t jobKey = 0;
    std::int32_t taskKey = 0;
    std::int32_t sequence = 0;
    // Where the load's work files lie, ending with a separator.
    std::string workDirectory;
};

// Runs the actions one after the other. A failing action turns the task
// into a warning (status -1) with its message and later actions still run;
// actions that cannot be read fail the task (status -2).
void PerformLoadActions(TaskContext& context, const LoadActionsRequest& request);

enum class FileActionKind { Move, Copy, Delete };

struct FileAction {
    FileActionKind kind = FileActionKind::Delete;
    // The data file alone, or every file of the load.
    bool allFiles = false;
    // Where move and copy put the files: a folder, or a name in it.
    std::string target;
    // The folder the target must stay in (move and copy), and the name in
    // it (empty: the folder itself).
    std::string targetFolder;
    std::string targetName;
    // The action written as a command, for the log and the audit row.
    std::string text;
};

// The file action a row names, its first $token$ expanded; nothing for a
// name that is no file action.
std::optional<FileAction> MakeFileAction(const LoadActionRow& row, const LoadActionsRequest& request,
                                         const std::tm& localTime);

// Replaces the first $token$ pair of the text: SEQUENCE by the sequence,
// else the date and time parts it names (YYYY or YY, MM, DD, HH, MI, SS),
// always written in that order; a token naming none stays as it is.
std::string ExpandFirstActionToken(const std::string& text, std::int32_t sequence, const std::tm& localTime);

struct FileActionFailure {
    std::string text;
    // The system's error number.
    int error = 0;
};

// Does the action; empty on success, else why it failed (one entry per
// file that failed, or one for an action refused as a whole). A target
// that leaves its folder is refused.
std::vector<FileActionFailure> DoFileAction(const FileAction& action, const LoadActionsRequest& request);
