#pragma once
// One run of the tabular tool, the program that creates, drops, truncates,
// tests and updates tables of Analysis Services targets in tabular mode.
// The program is QxlTab<n> in the scheduler's own folder, n following the
// Analysis Services client version of the target's connection; it learns
// the repository from environment markers on its command line, and reports
// through an audit log (result code, message, further lines) and a detail
// log, written into a folder of this run's own that is removed afterwards.

#include "repository/structQxlConnection.h"
#include "repository/structQxlObject.h"

#include <cstdint>
#include <string>
#include <vector>

class MsasTabularTool {
public:
    // The program directory is the running program's folder ending with
    // "/", or empty when it cannot be read; repository type -1.
    MsasTabularTool(const structQxlObject& object, const structQxlTarget& target);

    // Runs the program with the operation's arguments and the object's name
    // and waits at most waitLimitMilliseconds; a program still running then
    // is killed with everything it started and what its audit log holds is
    // the result. 0 it ran and its audit log was read; 1 it could not be
    // started, the wait failed, or the audit log could not be read; 2 the
    // object name, data source or repository type is missing; 3 the program
    // file is missing.
    int32_t Run(const std::string& operationArguments, int32_t waitLimitMilliseconds);

    // "QxlTab<n>", n from the target connection's client version (11 when
    // it names none the tool knows).
    std::string ProgramName() const;

    std::string programDirectory;
    std::string metaDsn;
    std::string metaUser;
    std::string metaPassword;
    std::string metaDatabase;
    std::string metaQualifier;
    int32_t dsnArchitecture = 0;
    int32_t metaDatabaseType = -1;

    const structQxlObject& object;
    const structQxlTarget& target;

    uint32_t exitCode = 0;
    uint32_t waitError = 0;
    int32_t resultCode = 0;
    std::string resultMessage;
    std::vector<std::string> auditLines;
    std::vector<std::string> detailLines;

private:
    std::vector<std::string> BuildCommand(const std::string& auditPath, const std::string& detailPath) const;
};

// The tool for the object, on the process's repository settings.
MsasTabularTool MakeTabularTool(const structQxlObject& object, const structQxlTarget& target);
