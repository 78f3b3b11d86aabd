#include "tasks/hostscript/ScriptAuditFile.h"

#include <cstdlib>

#include "repository/RepositoryText.h"

namespace {

constexpr std::size_t StatusTextLength = 255;
constexpr std::size_t MessageLength = 255;
constexpr std::size_t ReturnCodeExcerpt = 200;
constexpr std::size_t InvalidMessageLength = 256;

std::string WithoutTrailingBreaksAndBlanks(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

}  // namespace

bool ScriptOutputInterpreter::Take(std::string& line)
{
    line = WithoutTrailingBreaksAndBlanks(std::move(line));
    if (line.empty())
        return false;
    if (counted_ == 0 && line.find("echo off") != std::string::npos)
        return false;
    ++counted_;
    if (counted_ == 1) {
        outcome_.status = static_cast<std::int32_t>(std::strtol(line.c_str(), nullptr, 10));
        outcome_.returnStatusText = CutTo(line, StatusTextLength);
        return false;
    }
    if (counted_ == 2) {
        outcome_.message = CutTo(line, MessageLength);
        return false;
    }
    return true;
}

ScriptAuditOutcome InterpretScriptOutput(const std::vector<std::string>& lines)
{
    ScriptOutputInterpreter interpreter;
    std::vector<std::string> auditLines;
    for (std::string line : lines)
        if (interpreter.Take(line))
            auditLines.push_back(std::move(line));
    ScriptAuditOutcome outcome = interpreter.Outcome();
    outcome.auditLines = std::move(auditLines);
    return outcome;
}

bool IsValidScriptStatus(std::int32_t status)
{
    return status == 1 || status == -1 || status == -2 || status == -3;
}

std::string InvalidReturnCodeMessage(const std::string& returnStatusText, const std::string& previousMessage)
{
    return CutTo("Invalid return code " + CutTo(returnStatusText, ReturnCodeExcerpt) + ". " + previousMessage,
                 InvalidMessageLength);
}

std::string ErrorRowText(std::string line)
{
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}
