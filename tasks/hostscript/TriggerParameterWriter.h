#pragma once
// A trigger file's values stored as repository parameters through
// QxParameterWrite, each with the comment by which the scheduler knows it
// was read from a trigger file: "<data file path> loaded at <dd/mm/yy
// HH:MM:SS >".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tasks/hostscript/ScriptTaskContext.h"

// The comment for the data file and time stamp, of at most `width`
// characters where a width is given: the path then shortened from its start,
// "..." in place of what was left out, so that the stamp is kept whole
// (unless the width leaves no room even for it).
std::string TriggerReadingComment(std::string_view dataFilePath, std::string_view stamp,
                                  std::optional<std::size_t> width);

// Writes the parameters of one reading of a trigger file. The first value's
// comment is read back: where the repository kept only its start (a narrow
// comment column, or a procedure's narrower argument), the value is written
// again with a comment of the width kept, and every later value with that
// width.
class TriggerParameterWriter {
public:
    explicit TriggerParameterWriter(ScriptTaskContext& context) : context_(context) { }

    // False when the repository refused the value (logged).
    bool Write(const std::string& name, const std::string& value);

private:
    bool Store(const std::string& name, const std::string& value, const std::string& comment);
    // The characters the repository kept of the comment where it kept only
    // its start; nothing when it kept it whole or that cannot be told.
    std::optional<std::size_t> KeptWidth(const std::string& name, const std::string& comment);

    ScriptTaskContext& context_;
    std::optional<std::size_t> width_;
    bool widthChecked_ = false;
};
