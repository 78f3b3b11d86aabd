#include "tasks/GeneratedScript.h"

#include "common/PathText.h"
#include "common/ShellEscaping.h"
#include "common/TextConversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

// The value as one single-quoted sh word.
std::string ShellWord(const std::string& value)
{
    return EscapeForCommandShell(value, 1, 0, 0, false);
}

// The value for use inside double quotes on a sh command line.
std::string InsideDoubleQuotes(const std::string& value)
{
    return EscapeForCommandShell(value, 2, 0, 0, false);
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool IsShellName(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return true;
}

void ReplaceAll(std::string& text, const std::string& token, const std::string& value)
{
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}

std::string FindPowerShell()
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/pwsh";
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    throw std::runtime_error("PowerShell (pwsh) is not installed on this machine; the PowerShell script cannot run");
}

std::ofstream CreateScriptFile(const std::string& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        std::string reason = std::strerror(errno);
        throw std::runtime_error("An attempt to create the file " + path + " has failed: " + reason.substr(0, 255));
    }
    return file;
}

void CheckWritten(std::ofstream& file, const std::string& path)
{
    file.close();
    if (!file) {
        throw std::runtime_error("Writing the file " + path + " has failed");
    }
}

void WritePrologue(std::ofstream& file, const ScriptFileRequest& request,
                   platform::EnvironmentAdditions& childEnvironment)
{
    if (request.Variables == nullptr) {
        return;
    }
    for (const ScriptVariable& variable : request.Variables->Variables()) {
        if (!IsShellName(variable.Name)) {
            throw std::runtime_error("The script variable name \"" + variable.Name + "\" is not a valid variable name");
        }
        std::string value = Trim(variable.Value);
        if (!variable.Secret || value.empty()) {
            if (request.IsPowerShell) {
                ReplaceAll(value, "'", "''");
                file << "${env:" << variable.Name << "} = '" << value << "'\n";
            } else {
                file << "export " << variable.Name << "=" << ShellWord(value) << "\n";
            }
            continue;
        }
        std::string childName = variable.Name + request.EnvironmentNameSuffix;
        if (!IsShellName(childName)) {
            throw std::runtime_error("The script variable name \"" + childName + "\" is not a valid variable name");
        }
        childEnvironment.emplace_back(childName, value);
        if (request.IsPowerShell) {
            file << "${env:" << variable.Name << "} = ${env:" << childName << "}\n";
        } else {
            file << "export " << variable.Name << "=\"${" << childName << "}\"\n";
        }
    }
}

std::string PrepareLine(const std::wstring& wideLine, const ScriptFileRequest& request)
{
    std::string line = ToUtf8(wideLine);
    if (!request.KeepLineEnds) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        line += '\n';
    }
    if (request.SourceConfigFields != nullptr) {
        for (int pass = 0; pass < 2; ++pass) {
            for (const SourceConfigField& field : *request.SourceConfigFields) {
                ReplaceAll(line, "$QXL_SRCCFG_" + ToUtf8(field.Name) + "$", ToUtf8(field.Value));
            }
        }
    }
    return request.SubstituteLine ? request.SubstituteLine(line) : line;
}

}  // namespace

std::string ToStdString(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

std::string GeneratedScript::GetCommandLine() const
{
    return "\"" + InsideDoubleQuotes(program_) + "\" " + arguments_;
}

std::unique_ptr<GeneratedScript> WriteScriptFile(const ScriptFileRequest& request)
{
    auto script = std::make_unique<GeneratedScript>();
    script->isPowerShell_ = request.IsPowerShell;
    std::string workDirectory = request.WorkDirectory;
    EnsureTrailingChar(workDirectory, '/', true);
    std::string powerShell = request.IsPowerShell ? FindPowerShell() : std::string();

    script->scriptFile_ = workDirectory + request.BaseName + "a." + (request.IsPowerShell ? "ps1" : "bat");
    std::ofstream file = CreateScriptFile(script->scriptFile_);
    if (!request.IsPowerShell) {
        file << "#!/bin/sh\n";
    }
    WritePrologue(file, request, script->childEnvironment_);

    std::string bodyPath = script->scriptFile_;
    if (request.Language) {
        script->languageScriptFile_ = workDirectory + request.BaseName + "x." + request.Language->FileExtension;
        std::string runLine = request.Language->Command;
        ReplaceAll(runLine, "$SCRIPT_NAME$", ShellWord(script->languageScriptFile_));
        file << runLine << "\n";
        CheckWritten(file, script->scriptFile_);
        file = std::ofstream(script->languageScriptFile_, std::ios::binary | std::ios::trunc);
        if (!file) {
            throw std::runtime_error("An attempt to create the file\n" + script->languageScriptFile_ +
                                     "\nHas Failed!");
        }
        bodyPath = script->languageScriptFile_;
    }
    if (request.NextLine) {
        while (std::optional<std::wstring> line = request.NextLine()) {
            file << PrepareLine(*line, request);
        }
    }
    CheckWritten(file, bodyPath);
    if (!request.IsPowerShell) {
        chmod(script->scriptFile_.c_str(), S_IRWXU);
    }

    script->auditFile_ = workDirectory + request.BaseName + "a.aud";
    script->errorFile_ = workDirectory + request.BaseName + "a.err";
    if (request.IsPowerShell) {
        script->program_ = powerShell;
        script->arguments_ = "-ExecutionPolicy Bypass -File \"" + InsideDoubleQuotes(script->scriptFile_) + "\"";
    } else {
        script->program_ = script->scriptFile_;
    }
    script->arguments_ += " >\"" + InsideDoubleQuotes(script->auditFile_) + "\" 2>\"" +
                          InsideDoubleQuotes(script->errorFile_) + "\"";
    return script;
}
