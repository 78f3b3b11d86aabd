#include "scheduler/jobthread/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/FileNameTokens.h"
#include "common/Format.h"
#include "common/PathText.h"
#include "platform/FileMove.h"
#include "platform/OwnFile.h"
#include "repository/CQxlMetaCom.h"
#include "scheduler/mainthread/Scheduler.h"

namespace {

// A directory as the start of a path: trimmed and ending in "/", or empty.
std::string DirectoryPrefix(std::string directory)
{
    EnsureTrailingChar(directory, '/', true);
    return directory;
}

constexpr int FreeNameTries = 999;

// The file name of the path with "_N" before its extension.
std::string NumberedName(const std::string& path, int number)
{
    const std::size_t nameStart = path.rfind('/') + 1;
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart)
        dot = path.size();
    return path.substr(0, dot) + Format("_%d", number) + path.substr(dot);
}

struct MoveOutcome {
    int error = 0;
    std::string path;
};

// An archived file is never replaced: when the wanted name is taken the file
// goes to the first free numbered name made from it, so both are kept and the
// loaded file does not stay where the next load would take it again. A file
// renamed onto itself stays as it is.
MoveOutcome MoveWithoutReplacing(const std::string& source, const std::string& target)
{
    int error = platform::MoveFileNoReplace(source, target);
    if (error != EEXIST)
        return {error, target};
    std::error_code ignored;
    if (std::filesystem::equivalent(source, target, ignored))
        return {0, target};
    for (int number = 1; number <= FreeNameTries; ++number) {
        const std::string path = NumberedName(target, number);
        error = platform::MoveFileNoReplace(source, path);
        if (error != EEXIST)
            return {error, path};
    }
    return {EEXIST, target};
}

}  // namespace

bool CScheduler::OpenFileWaitingForLock(std::FILE*& file, const std::string& path, const char* mode,
                                        std::int32_t taskKey, int slotIndex, int maxSeconds, bool closeAfterOpening)
{
    if (maxSeconds < 0)
        return true;
    const JobSlot& slot = slots_[slotIndex];
    for (int attempt = 0;; ++attempt) {
        std::string reason;
        file = platform::OpenExistingFile(path, mode, &reason);
        if (file) {
            if (closeAfterOpening) {
                std::fclose(file);
                file = nullptr;
            }
            return true;
        }
        const int error = errno;
        if (error == ENOENT)
            return false;
        // Another process that holds a file makes an open fail only for a
        // while (a lease, a sharing violation or lock conflict on a share);
        // what no wait clears (a link loop, a FIFO or a folder in the
        // file's place, a path that cannot name a file) is refused at once.
        if (!platform::OpenErrorMayPass(error)) {
            Log(Format("%d/%d Task %d File %s cannot be opened: %s", slot.sequence, slot.jobThreadNumber, taskKey,
                       path.c_str(), reason.c_str()),
                LogLevel::Error);
            errno = error;
            return false;
        }
        if (attempt == 0)
            Log(Format("%d/%d Task %d File %s locked by another process (virus scanner etc.). Trying to access "
                       "again in 1 second.",
                       slot.sequence, slot.jobThreadNumber, taskKey, path.c_str()),
                LogLevel::Error);
        if (attempt == maxSeconds) {
            Log(Format("%d/%d Task %d Batch file %s still locked by another process (virus scanner etc.). Giving "
                       "up after maximum wait time of %d seconds.",
                       slot.sequence, slot.jobThreadNumber, taskKey, path.c_str(), maxSeconds),
                LogLevel::Error);
            errno = error;
            return false;
        }
        // A stop does not wait for the file.
        clock_.WaitForWake(Run().jobsStopping, std::chrono::seconds(1));
        if (Run().jobsStopping.IsSet()) {
            errno = error;
            return false;
        }
    }
}

void CScheduler::RenameLoadedFiles(int slotIndex, std::int32_t taskKey, CQxlMetaCom& metaCom,
                                   const std::string& taskName, std::int32_t auditTaskKey, std::int32_t auditJobKey,
                                   const std::string& sourceDirectory, const std::string& sourceFileName,
                                   const std::string& targetDirectory, const std::string& targetPattern,
                                   int triggerFlag)
{
    const JobSlot& slot = slots_[slotIndex];
    Log(Format("%d/%d Task %d Performing%s file rename", slot.sequence, slot.jobThreadNumber, taskKey,
               triggerFlag == 1 ? " trigger" : ""),
        LogLevel::Trace);

    const std::string sourcePath =
        sourceFileName.empty() ? std::string() : DirectoryPrefix(sourceDirectory) + sourceFileName;
    std::string targetPath = DirectoryPrefix(targetDirectory.empty() ? sourceDirectory : targetDirectory) +
        (targetPattern.empty() ? sourceFileName : targetPattern);

    Log(Format("%d/%d  Acquiring file sequence", slot.sequence, slot.jobThreadNumber), LogLevel::Trace);
    std::int32_t fileSequence = 1;
    if (!metaCom.GetNextFileSequence(fileSequence, slot.sequence)) {
        Log(Format("%d/%d %s", slot.sequence, slot.jobThreadNumber, metaCom.LastErrorText().c_str()),
            LogLevel::Connection);
        fileSequence = 1;
    }
    targetPath = ExpandFileNameTokens(targetPath, fileSequence);

    const MoveOutcome move = MoveWithoutReplacing(sourcePath, targetPath);
    std::string text;
    if (move.error != 0)
        text = Format("Failed attempt to rename File %s to %s: %s", sourcePath.c_str(), targetPath.c_str(),
                      move.error == EEXIST ? Format("it and the %d names made from it are taken", FreeNameTries).c_str()
                                           : std::strerror(move.error));
    else if (move.path != targetPath)
        text = Format("File %s renamed to %s, since %s already exists", sourcePath.c_str(), move.path.c_str(),
                      targetPath.c_str());
    else
        text = Format("File %s renamed to %s", sourcePath.c_str(), targetPath.c_str());
    const bool asWanted = move.error == 0 && move.path == targetPath;
    if (!metaCom.WriteAuditRow(asWanted ? "I" : "W", slot.jobName, taskName, slot.sequence, text, "", "", auditTaskKey,
                               auditJobKey)) {
        Log(text, LogLevel::Error);
        Log(Format("%d/%d QxWrkAudit write error29.", slot.sequence, slot.jobThreadNumber), LogLevel::Error);
    }
}
