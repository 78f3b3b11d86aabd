#include "tasks/cube/ObjectKeyLookup.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/SqlQuoting.h"
#include "tasks/childprogram/OwnRepositoryConnection.h"

using namespace Quorix::Odbc;

namespace {

bool Succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

void LogError(const LookupLog& log, const char* what, const Quorix::Rdbms::SessionError& error)
{
    log(LogLevel::Error, Format("%s. %s. %s", what, error.state.c_str(), error.message.c_str()));
}

}  // namespace

std::string ObjectNameCondition(const std::string& objectName, std::int32_t repositoryType)
{
    const std::string name = QuoteSqlLiteral(objectName);
    if (repositoryType == DatabaseType::Teradata)
        return "upper( TRIM ( BOTH FROM oo_name)) = upper( TRIM ( BOTH FROM " + name + "))";
    return "ltrim(rtrim(upper(oo_name))) = ltrim(rtrim(upper(" + name + ")))";
}

std::int32_t LookupObjectKeyByName(const std::string& objectName, const MetaConnectionSettings& settings,
                                   const LookupLog& log)
{
    OwnRepositoryConnection connection;
    if (!connection.Open(settings) || !connection.AllocateStatement()) {
        LogError(log, "ODBC Connection Error", connection.Error());
        return 0;
    }
    const std::string qualifier = settings.MetaDatabaseType == DatabaseType::Db2 ? settings.MetaSchema : std::string();
    const std::string query = "SELECT oo_obj_key FROM " + qualifier + "qx_obj_object WHERE " +
        ObjectNameCondition(objectName, settings.MetaDatabaseType) + settings.MetaStatementTerminator;

    Quorix::Rdbms::SessionStatement& statement = connection.Statement();
    if (!Succeeded(statement.ExecuteDirect(query))) {
        LogError(log, "Object key lookup error", statement.Error());
        return 0;
    }
    SQLINTEGER key = 0;
    SQLLEN indicator = 0;
    statement.BindColumn(1, SQL_C_SLONG, &key, sizeof key, &indicator);
    const SQLRETURN rc = statement.Fetch();
    if (rc == SQL_NO_DATA)
        return 0;
    if (!Succeeded(rc)) {
        LogError(log, "Object key fetch error", statement.Error());
        return 0;
    }
    return indicator == SQL_NULL_DATA ? 0 : key;
}
