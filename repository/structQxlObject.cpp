#include "repository/structQxlObject.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "repository/RepositoryText.h"

#include "common/TextReplace.h"

namespace {
bool IsViewType(int32_t objectType)
{
    return objectType == 12 || objectType == 18;
}
}  // namespace

std::string QuoteIdentifierIfAsked(const std::string& identifier, const structQxlTargetAttributes& attributes)
{
    if (!attributes.QuotesIdentifiers())
        return identifier;
    std::string quoted = identifier;
    ReplaceAll(quoted, "\"", "\"\"");
    return "\"" + quoted + "\"";
}

void structQxlObject::BuildQualifiedNames(structQxlTargetAttributes attributes)
{
    auto q = [&attributes](const std::string& identifier) { return QuoteIdentifierIfAsked(identifier, attributes); };

    fullName.clear();
    schemaName.clear();
    if (targetDbType == DatabaseType::Teradata && targetKey < 1) {
        if (!database.empty()) {
            fullName = TrimRight(database) + ".";
            schemaName = fullName;
        }
    } else {
        // Names have two parts on DB2, whose database is the connection's
        // and never in a name, and on Teradata, whose databases are its
        // schemas: the database qualifies there, the schema only without one.
        const bool databaseQualifies = !database.empty() && targetDbType != DatabaseType::Db2;
        const bool schemaQualifies = !(targetDbType == DatabaseType::Teradata && databaseQualifies);
        if (databaseQualifies) {
            fullName = TrimRight(q(database)) + ".";
            if (targetDbType != DatabaseType::Teradata && targetDbType != DatabaseType::Hive &&
                targetDbType != DatabaseType::Tabular && schema.empty())
                fullName += ".";
        }
        if (!schema.empty()) {
            const auto qualifier = TrimRight(q(schema)) + ".";
            if (schemaQualifies)
                fullName += qualifier;
            schemaName += qualifier;
        }
    }
    fullName += name;
    schemaName += name;

    if (connectionDbType == DatabaseType::Oracle)
        fullName = schemaName;

    if (((connectionDbType == DatabaseType::SqlServer || connectionDbType == DatabaseType::Db2) &&
         IsViewType(objectType)) ||
        connectionDbType == DatabaseType::Oracle)
        referenceName = schema.empty() ? name : schema + "." + name;
    else
        referenceName = fullName;
}
