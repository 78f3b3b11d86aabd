/*
 * Opens a private connection, runs the name query on its statement and returns the key that comes
 * back, logging a failed connection or a failed read through the caller's callback.
 */
#include "tasks/cube/ObjectKeyLookup.h"

#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/ObjectLookupReads.h"
#include "tasks/childprogram/OwnRepositoryConnection.h"

namespace {

void LogError(const LookupLog& log, const char* what, const Quorix::Rdbms::SessionError& error)
{
    log(LogLevel::Error, Format("%s. %s. %s", what, error.state.c_str(), error.message.c_str()));
}

}  // namespace

std::int32_t LookupObjectKeyByName(const std::string& objectName, const MetaConnectionSettings& settings,
                                   const LookupLog& log)
{
    OwnRepositoryConnection connection;
    if (!connection.Open(settings) || !connection.AllocateStatement()) {
        LogError(log, "ODBC Connection Error", connection.Error());
        return 0;
    }
    SessionRead read(connection.Statement());
    // A failed read is only logged below; the key is returned as ReadObjectKeyByName left it, so
    // the 0 for a failed read has to come from there.
    const ObjectKeyRead found = ReadObjectKeyByName(read, objectName, settings);
    if (found.failure)
        LogError(log,
                 found.failure->step == SessionStep::Execute ? "Object key lookup error" : "Object key fetch error",
                 found.failure->error);
    return found.key;
}
