// Partitioned tables: the partition function and scheme of a SQL Server
// table, and the catalogue reads of how an existing table is partitioned.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "target/sql/PartitionSql.h"

#include <algorithm>
#include <cstring>

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {
namespace {
// SQL Server's native error for creating an object whose name is already taken.
constexpr int32_t objectExists = 2714;
constexpr int32_t noDataNativeError = 100;
constexpr SQLLEN nameCapacity = 128;

// Adds a name read from the catalogue unless it is there already.
void AddOnce(std::vector<std::string>& names, const char* buffer, SQLLEN indicator)
{
    // NULL becomes an empty name and is kept like any other, once. strnlen stays within the buffer
    // even when no null ends the text. Rows P1, P2, P1 leave P1 and P2, in the order first seen.
    std::string name = indicator == SQL_NULL_DATA ? std::string() : std::string(buffer, strnlen(buffer, nameCapacity));
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
}
}  // namespace

SQLRETURN TargetOperations::RunPartitionStatement(int entry, const std::string& statement)
{
    lastReturnCode = pool[entry].statement.ExecuteDirect(statement);
    // The diagnostics are read after a failure alone. After a success nativeError may still hold
    // an older error, so callers must test the return code before it.
    if (!SQL_SUCCEEDED(lastReturnCode)) {
        lastStatement = statement;
        lastErrorText.clear();
        ReadDiagnostics(entry);
    }
    return lastReturnCode;
}

// The check after a partition statement, on the diagnostics its run read:
// true when it failed, which is then reported and the entry given back.
bool TargetOperations::CheckPartitionStatement(int entry, const std::string& statement, const std::string& message)
{
    lastStatement = statement;
    lastErrorText.clear();
    // Judges lastReturnCode and nativeError as the last RunPartitionStatement left them, so no
    // other statement may run between the two. Native error 100 is not treated as a failure.
    if (SQL_SUCCEEDED(lastReturnCode) || nativeError == noDataNativeError)
        return false;
    ReportFailure(entry, statement, message, true, true);
    return true;
}

// The function goes first because a partition scheme names the function it maps. Another database,
// or a missing function or scheme text, means there is nothing to do and returns true. Without
// execute both texts are written to the output and nothing is run.
bool TargetOperations::CreatePartitioning(structQxlObject& object, structQxlTableStorage& storage, bool execute)
{
    if (object.targetDbType != DatabaseType::SqlServer || storage.partitionFunction.empty() ||
        storage.partitionScheme.empty())
        return true;
    ClearDiagnostics();

    const std::string function = storage.partitionFunction + object.terminator;
    AppendOutput(function);
    if (execute) {
        int entry = -1;
        Rdbms::SessionStatement* statement = nullptr;
        if (!GetConnection(object.connectionKey, entry, statement))
            return false;
        // A function of that name exists already: its schemes and itself are
        // dropped (whatever the drops answer) and it is created again.
        if (!SQL_SUCCEEDED(RunPartitionStatement(entry, function)) && nativeError == objectExists) {
            // Schemes go first, as SQL Server refuses to drop a function that a scheme still uses.
            for (const std::string& drop : PartitionSchemeDrops(storage.partitionScheme, object.terminator)) {
                AppendOutput(drop);
                lastReturnCode = statement->ExecuteDirect(drop);
            }
            const std::string drop = PartitionFunctionDrop(storage.partitionFunction, object.terminator);
            AppendOutput(drop);
            lastReturnCode = statement->ExecuteDirect(drop);
            // Overwrites what the drops left in lastReturnCode, so the check below judges this
            // second create. If the function could not be dropped, the create fails again and that
            // failure is reported.
            RunPartitionStatement(entry, function);
        }
        if (CheckPartitionStatement(entry, function,
                                    Format("Attempt to create Partition Function for %s %s has failed.\n",
                                           object.typeName.c_str(), object.fullName.c_str())))
            return false;
        ReleaseConnection(entry);
    }

    const std::string scheme = storage.partitionScheme + object.terminator;
    AppendOutput(scheme);
    if (!execute)
        return true;
    int entry = -1;
    Rdbms::SessionStatement* statement = nullptr;
    if (!GetConnection(object.connectionKey, entry, statement))
        return false;
    // The function's step may have left 2714 behind even though its second create worked.
    ClearDiagnostics();
    RunPartitionStatement(entry, scheme);
    if (CheckPartitionStatement(entry, scheme,
                                Format("Attempt to create Partition Scheme for %s %s has failed.\n",
                                       object.typeName.c_str(), object.fullName.c_str())))
        return false;
    ReleaseConnection(entry);
    return true;
}

// False means that no names were found, which covers a table without partitions, a connection that
// could not be had and a query that failed.
bool TargetOperations::GetOraclePartitions(structQxlObject object, int& count, std::vector<std::string>& names)
{
    count = 0;
    names.clear();
    const std::string query = OraclePartitionsQuery(object.schema, object.name, object.terminator);
    int entry = -1;
    Rdbms::SessionStatement* statement = nullptr;
    if (!GetConnection(object.connectionKey, entry, statement))
        return false;
    char name[nameCapacity] = {};
    SQLLEN indicator = 0;
    statement->BindColumn(1, SQL_C_CHAR, name, sizeof name, &indicator);
    statement->ExecuteDirect(query);
    while (statement->Fetch() == SQL_SUCCESS) {
        AddOnce(names, name, indicator);
        // ODBC need not write the buffer for a NULL column, so the previous row's text is wiped.
        std::memset(name, 0, sizeof name);
    }
    count = static_cast<int>(names.size());
    ReleaseConnection(entry);
    return count > 0;
}

// The two lists are independent: rows F1/S1 and F1/S2 give the functions F1 and the schemes S1 and
// S2, so a position in one list says nothing about the same position in the other.
bool TargetOperations::GetSqlServerPartitioning(structQxlObject object, std::vector<std::string>& functions,
                                                std::vector<std::string>& schemes)
{
    functions.clear();
    schemes.clear();
    const std::string query = SqlServerPartitioningQuery(object.referenceName, object.terminator);
    int entry = -1;
    Rdbms::SessionStatement* statement = nullptr;
    if (!GetConnection(object.connectionKey, entry, statement))
        return false;
    char function[nameCapacity] = {};
    char scheme[nameCapacity] = {};
    SQLLEN functionIndicator = 0, schemeIndicator = 0;
    // Bound by address before the run: Fetch refills the same buffers row after row, so the names
    // must be copied out before the next one.
    statement->BindColumn(1, SQL_C_CHAR, function, sizeof function, &functionIndicator);
    statement->BindColumn(2, SQL_C_CHAR, scheme, sizeof scheme, &schemeIndicator);
    statement->ExecuteDirect(query);
    while (statement->Fetch() == SQL_SUCCESS) {
        AddOnce(functions, function, functionIndicator);
        AddOnce(schemes, scheme, schemeIndicator);
        std::memset(function, 0, sizeof function);
        std::memset(scheme, 0, sizeof scheme);
    }
    ReleaseConnection(entry);
    return !functions.empty() || !schemes.empty();
}

}  // namespace Quorix::TargetAccess
