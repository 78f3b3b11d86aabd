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

ScriptAuditOutcome InterpretScriptOutput(const std::vector<std::string>& lines)
{
    ScriptAuditOutcome outcome;
    int counted = 0;
    for (const std::string& raw : lines) {
        std::string line = WithoutTrailingBreaksAndBlanks(raw);
        if (line.empty())
            continue;
        if (counted == 0 && line.find("echo off") != std::string::npos)
            continue;
        ++counted;
        if (counted == 1) {
            outcome.status = static_cast<std::int32_t>(std::strtol(line.c_str(), nullptr, 10));
            outcome.returnStatusText = CutTo(line, StatusTextLength);
        } else if (counted == 2) {
            outcome.message = CutTo(line, MessageLength);
        } else {
            outcome.auditLines.push_back(std::move(line));
        }
    }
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
