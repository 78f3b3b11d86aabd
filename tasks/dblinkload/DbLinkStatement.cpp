#include "tasks/dblinkload/DbLinkStatement.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"

bool DbLinkUsesObjectColumns(const structQxlLoadTable& load)
{
    return load.transformIndicator == "Y" || load.sourceColumns.empty();
}

std::string DbLinkInsertStatement(const structQxlLoadTable& load, const std::string& fullName,
                                  std::int32_t databaseType, const std::vector<DbLinkColumn>& columns)
{
    std::string statement =
        Format("INSERT %sINTO %s ", databaseType == DatabaseType::Oracle ? "/*+ APPEND */ " : "", fullName.c_str());
    // SQL Server refuses an empty hint list.
    if (databaseType == DatabaseType::SqlServer && !load.loader.insertHint.empty())
        statement += Format(" WITH ( %s ) ", load.loader.insertHint.c_str());
    const char* distinct = load.loader.distinct ? "DISTINCT " : "";
    if (DbLinkUsesObjectColumns(load)) {
        std::string names;
        std::string sources;
        // A column without a source is left out of both lists, so that the
        // insert list and the select list have the same length; the target
        // fills it with its default.
        for (const DbLinkColumn& column : columns) {
            if (column.sourceExpression.empty())
                continue;
            names += (names.empty() ? "" : ", ") + column.name;
            sources += (sources.empty() ? "" : ", ") + column.sourceExpression;
        }
        // Empty lists are refused by every database.
        if (names.empty())
            return {};
        statement += "(" + names + ")" + "SELECT " + distinct + sources;
    } else {
        statement += std::string("SELECT ") + distinct + load.sourceColumns;
    }
    statement += Format(" FROM %s", load.fromTable.c_str()) + Format(" %s", load.whereClause.c_str());
    if (databaseType == DatabaseType::ParallelDataWarehouse && !load.loader.insertHint.empty())
        statement += Format(" OPTION ( %s )", load.loader.insertHint.c_str());
    return statement;
}
