#include "repository/structQxlObject.h"

#include "repository/RepositorySettings.h"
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
    if (targetDbType == databaseTeradata && targetKey < 1) {
        if (!database.empty()) {
            fullName = TrimRight(database) + ".";
            schemaName = fullName;
        }
    } else {
        if (!database.empty()) {
            fullName = TrimRight(q(database)) + ".";
            if (targetDbType != databaseTeradata && targetDbType != databaseHive && targetDbType != databaseTabular &&
                schema.empty())
                fullName += ".";
        }
        if (!schema.empty()) {
            const auto qualifier = TrimRight(q(schema)) + ".";
            fullName += qualifier;
            schemaName += qualifier;
        }
    }
    fullName += name;
    schemaName += name;

    if (connectionDbType == databaseOracle)
        fullName = schemaName;

    if (((connectionDbType == databaseSqlServer || connectionDbType == databaseDb2) && IsViewType(objectType)) ||
        connectionDbType == databaseOracle)
        referenceName = schema.empty() ? name : schema + "." + name;
    else
        referenceName = fullName;
}
