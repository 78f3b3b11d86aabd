/*
 * Turns a row of a load's action table into a move, copy or delete of the load's own files, and
 * carries it out. MakeFileAction recognises the action's name, expands the target and builds the
 * command text; DoFileAction checks the target, collects the source files and works through them.
 * The command text serves only for messages, since the work is done with filesystem calls.
 * Failures are gathered in a list, and one file's failure does not stop the next file.
 */
#include <filesystem>
#include <system_error>

#include "common/Format.h"
#include "tasks/loaderload/LoadActions.h"

namespace fs = std::filesystem;

namespace {

struct ActionName {
    const char* program;
    FileActionKind kind;
    bool allFiles;
};

// The row's program must equal one of these names exactly, in lower case and with single blanks;
// for other text MakeFileAction returns nothing.
constexpr ActionName ActionNames[] = {
    {"move data file", FileActionKind::Move, false},     {"move all files", FileActionKind::Move, true},
    {"copy data file", FileActionKind::Copy, false},     {"copy all files", FileActionKind::Copy, true},
    {"delete data file", FileActionKind::Delete, false}, {"delete all files", FileActionKind::Delete, true},
};

std::string FilesStem(const LoadActionsRequest& request)
{
    // The final dot belongs to the match: "qxl_7_42_3." takes in "qxl_7_42_3.dat" but not
    // "qxl_7_42_31.dat", which is another sequence's file.
    return Format("qxl_%d_%d_%d.", request.jobKey, request.taskKey, request.sequence);
}

bool EndsWithSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// A file of the load itself: a link in its place, which anyone who may
// write to the folder can plant, is not followed.
bool IsPlainFile(const fs::path& path)
{
    std::error_code error;
    // The status is that of the entry itself, not of a link's target. If it cannot be read, the
    // type is not regular and the file is left out.
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

// The load's files the action names, as they are now.
std::vector<fs::path> SourceFiles(const FileAction& action, const LoadActionsRequest& request,
                                  std::vector<FileActionFailure>& failures)
{
    const std::string stem = FilesStem(request);
    std::vector<fs::path> files;
    std::error_code error;
    if (!action.allFiles) {
        const fs::path data = request.workDirectory + stem + "dat";
        if (IsPlainFile(data))
            files.push_back(data);
    } else {
        // The names are collected before the first file is touched, so moving or deleting does not
        // disturb the listing. A folder that cannot be opened gives no entries and ends in the
        // "Could Not Find" failure below.
        for (const fs::directory_entry& entry : fs::directory_iterator(request.workDirectory, error))
            if (entry.path().filename().string().starts_with(stem) && IsPlainFile(entry.path()))
                files.push_back(entry.path());
    }
    if (files.empty())
        failures.push_back({"Could Not Find " + request.workDirectory + stem + (action.allFiles ? "*" : "dat"),
                            static_cast<int>(std::errc::no_such_file_or_directory)});
    return files;
}

// Empty when the target stays in its folder, else why not.
std::string TargetProblem(const FileAction& action)
{
    if (action.targetFolder.empty())
        return "No target folder given for " + action.text;
    const fs::path name(action.targetName);
    // Only the name is tested, as the folder is taken as given. "sub/a.dat" passes, while "/a.dat"
    // and "sub/../a.dat" are refused: a ".." is refused wherever it stands, even if the path would
    // end up inside the folder.
    bool leaves = name.is_absolute() || name.has_root_path();
    for (const fs::path& part : name)
        leaves = leaves || part == "..";
    return leaves ? "Target " + action.targetName + " leaves its folder " + action.targetFolder : "";
}

void Fail(std::vector<FileActionFailure>& failures, const std::string& what, const std::error_code& error)
{
    failures.push_back({what + ": " + error.message(), error.value()});
}

}  // namespace

std::optional<FileAction> MakeFileAction(const LoadActionRow& row, const LoadActionsRequest& request,
                                         const std::tm& localTime)
{
    const ActionName* name = nullptr;
    for (const ActionName& candidate : ActionNames)
        if (row.program == candidate.program)
            name = &candidate;
    if (name == nullptr)
        return std::nullopt;

    FileAction action;
    action.kind = name->kind;
    action.allFiles = name->allFiles;
    const std::string files =
        "\"" + request.workDirectory + FilesStem(request) + (action.allFiles ? "*" : "dat") + "\"";
    // A delete has no target, so its fields stay unset and the later steps must test the kind
    // before using them.
    if (action.kind == FileActionKind::Delete) {
        action.text = "del " + files;
        return action;
    }
    // Only the first token pair is expanded: the folder's when it holds a
    // "$", else the name's.
    std::string folder = row.param1;
    std::string name2 = row.param2;
    // With the folder "/out/$YYYY$" and the name "$MM$.dat" in March 2024, the folder becomes
    // "/out/2024" and the name keeps its "$MM$" unchanged.
    if (folder.find('$') != std::string::npos)
        folder = ExpandFirstActionToken(folder, request.sequence, localTime);
    else
        name2 = ExpandFirstActionToken(name2, request.sequence, localTime);
    action.targetFolder = folder;
    action.targetName = name2;
    action.target = folder;
    // The separator is added only when missing, so "/out" and "/out/" with "a.dat" both give
    // "/out/a.dat". An empty folder would turn the name into a path from the root, which is why
    // DoFileAction refuses it before using the target.
    if (!name2.empty()) {
        if (!EndsWithSeparator(action.target))
            action.target += "/";
        action.target += name2;
    }
    action.text = (action.kind == FileActionKind::Move ? "move " : "copy ") + files + " " + action.target;
    return action;
}

std::vector<FileActionFailure> DoFileAction(const FileAction& action, const LoadActionsRequest& request)
{
    std::vector<FileActionFailure> failures;
    if (action.kind != FileActionKind::Delete) {
        // This must come before the files are looked up, so that a refused target leaves the files
        // untouched.
        const std::string problem = TargetProblem(action);
        if (!problem.empty()) {
            failures.push_back({problem, static_cast<int>(std::errc::permission_denied)});
            return failures;
        }
    }
    const std::vector<fs::path> files = SourceFiles(action, request, failures);
    std::error_code error;
    const bool intoFolder = action.kind != FileActionKind::Delete && fs::is_directory(action.target, error);
    // A target that is not an existing folder is taken as the path of one file. Several sources
    // would overwrite each other there, so none is moved or copied.
    if (action.kind != FileActionKind::Delete && !intoFolder && files.size() > 1) {
        failures.push_back({"Cannot put several files into the one file " + action.target,
                            static_cast<int>(std::errc::not_a_directory)});
        return failures;
    }
    for (const fs::path& file : files) {
        const fs::path target = intoFolder ? fs::path(action.target) / file.filename() : fs::path(action.target);
        error.clear();
        switch (action.kind) {
        case FileActionKind::Delete:
            // remove gives false without an error when the file is already gone, and that is not
            // counted as a failure.
            if (!fs::remove(file, error) && error)
                Fail(failures, "del " + file.string(), error);
            break;
        case FileActionKind::Copy:
            if (!fs::copy_file(file, target, fs::copy_options::overwrite_existing, error) && error)
                Fail(failures, "copy " + file.string() + " " + target.string(), error);
            break;
        case FileActionKind::Move:
            fs::rename(file, target, error);
            // A rename cannot cross file systems. The original is removed only after a complete
            // copy, so a failed copy keeps it, and a failed removal leaves both files and is
            // reported below.
            if (error == std::errc::cross_device_link) {
                // Another file system: a copy, then the original goes.
                error.clear();
                if (fs::copy_file(file, target, fs::copy_options::overwrite_existing, error))
                    fs::remove(file, error);
            }
            if (error)
                Fail(failures, "move " + file.string() + " " + target.string(), error);
            break;
        }
    }
    return failures;
}
