#include "tasks/hostscript/TriggerParameterWriter.h"

#include <ctime>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/Utf8Codec.h"
#include "repository/LoadTableReads.h"
#include "repository/RepositoryText.h"
#include "tasks/TaskSteps.h"

namespace {

constexpr std::size_t LoggedCallLength = 255;
constexpr std::string_view Shortened = "...";
// Each time the comment is written again the repository keeps fewer
// characters of it (where it counts bytes, not characters); a few times is
// enough.
constexpr int MaxWrites = 4;
// Rows of the same name a read-back looks at.
constexpr std::size_t MaxCommentRows = 16;

std::string LocalTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%d/%m/%y %H:%M:%S ", &local);
    return text;
}

// The last `count` characters of a UTF-8 text.
std::string_view LastCharacters(std::string_view text, std::size_t count)
{
    std::size_t start = text.size();
    while (start > 0 && count > 0) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80)
            --count;
    }
    return text.substr(start);
}

}  // namespace

std::string TriggerReadingComment(std::string_view dataFilePath, std::string_view stamp,
                                  std::optional<std::size_t> width)
{
    const std::string tail = " loaded at " + std::string(stamp);
    const std::size_t tailWidth = Quorix::Utf8Codec::CharacterCount(tail);
    if (!width || Quorix::Utf8Codec::CharacterCount(dataFilePath) + tailWidth <= *width)
        return std::string(dataFilePath) + tail;
    const std::size_t room = *width > tailWidth + Shortened.size() ? *width - tailWidth - Shortened.size() : 0;
    return std::string(Shortened) + std::string(LastCharacters(dataFilePath, room)) + tail;
}

bool TriggerParameterWriter::Write(const std::string& name, const std::string& value)
{
    for (int write = 1;; ++write) {
        const std::string comment = TriggerReadingComment(context_.loadFile.dataFilePath, LocalTimeStamp(), width_);
        if (!Store(name, value, comment))
            return false;
        if (widthChecked_)
            return true;
        const std::optional<std::size_t> kept = KeptWidth(name, comment);
        if (!kept || write == MaxWrites) {
            widthChecked_ = true;
            return true;
        }
        width_ = kept;
    }
}

bool TriggerParameterWriter::Store(const std::string& name, const std::string& value, const std::string& comment)
{
    SessionRead read = ThreadStatement(context_);
    const std::optional<ParameterWriteFailure> failure =
        WriteRepositoryParameter(read, RepositoryNamingOf(context_.settings), name, value, comment);
    if (failure) {
        context_.Log(LogLevel::ThreadSetup,
                     Format("QxParameterWrite write error %s. %s", failure->error.state.c_str(),
                            failure->error.message.c_str()));
        context_.writePlainLog(LogLevel::ThreadSetup, CutTo(failure->call, LoggedCallLength));
    }
    return !failure;
}

std::optional<std::size_t> TriggerParameterWriter::KeptWidth(const std::string& name, const std::string& comment)
{
    SessionRead read = ThreadStatement(context_);
    const SessionRows<std::string> kept =
        ReadParameterComments(read, RepositoryNamingOf(context_.settings), name, MaxCommentRows);
    if (kept.failure) {
        context_.Log(LogLevel::Trace,
                     Format("Task %d Trigger parameter comment not read back: %s %s", context_.task.taskKey,
                            kept.failure->error.state.c_str(), kept.failure->error.message.c_str()));
        return std::nullopt;
    }
    // Blanks at the end may be padding, or trimmed.
    const std::string written = TrimRight(comment);
    std::optional<std::size_t> width;
    for (const std::string& row : kept.rows) {
        const std::string stored = TrimRight(row);
        if (stored == written)
            return std::nullopt;
        // Nothing kept tells nothing of the width.
        if (!stored.empty() && stored.size() < written.size() && written.starts_with(stored))
            width = Quorix::Utf8Codec::CharacterCount(row);
    }
    return width;
}
