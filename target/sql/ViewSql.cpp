/*
 * Generates the DDL of views and of the aliases that select from them. ViewSourceTables collects
 * the tables the columns name; paired with the references they are read by, such tables go to
 * ViewDdl, which writes the column list, any Teradata locks, the SELECT and the FROM list.
 * ViewAliasDdl needs no source tables, as it reads the view itself. View and drop texts carry the
 * placeholder $OBJECT$, which is not replaced here, while an alias gets its own name at once.
 */
#include "target/sql/ViewSql.h"
#include "common/DatabaseTypes.h"

#include "common/SqlQuoting.h"
#include "repository/RepositoryText.h"

namespace Quorix::TargetAccess {
namespace {
constexpr size_t maxSourceTables = 2048;
const std::string rowAccessLock = "LOCK ROW FOR ACCESS";

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool WhereIsFromClause(const std::string& where)
{
    // Only blanks are skipped before the keyword, and its case does not matter, so "  From a"
    // counts as a FROM clause.
    const size_t first = where.find_first_not_of(' ');
    return first != std::string::npos && LowerAscii(where.substr(first)).starts_with("from");
}

std::string LockLines(const std::vector<ViewSourceTable>& tables, const std::string& lockMode)
{
    std::string lines;
    // The row lock names no table and is written once however many there are. Another mode, such
    // as ACCESS, gives one LOCK TABLE line per table, and an empty mode gives none. Each line
    // starts with its own line break so that it can follow AS directly.
    for (size_t index = 0; index < tables.size(); ++index) {
        if (lockMode == rowAccessLock) {
            if (index == 0)
                lines += "\n" + lockMode;
        } else if (!lockMode.empty()) {
            lines += "\nLOCK TABLE " + tables[index].reference + " FOR " + lockMode;
        }
    }
    return lines;
}
}  // namespace

std::string ViewVerb(int32_t databaseType, bool existing, bool alias)
{
    // Each verb ends in a blank because the name is appended straight after it. Only SQL Server,
    // Teradata and Greenplum look at whether the view exists.
    switch (databaseType) {
    case DatabaseType::SqlServer: return existing ? "ALTER VIEW " : "CREATE VIEW ";
    case DatabaseType::Teradata: return existing ? "REPLACE VIEW " : "CREATE VIEW ";
    case DatabaseType::Oracle:
    case DatabaseType::Netezza:
    case DatabaseType::ParAccel: return "CREATE OR REPLACE VIEW ";
    // Greenplum refuses CREATE VIEW on a view that exists.
    case DatabaseType::Greenplum: return existing || alias ? "CREATE OR REPLACE VIEW " : "CREATE VIEW ";
    default: return "CREATE VIEW ";
    }
}

std::string DropViewStatement(int32_t databaseType, const std::string& terminator)
{
    return std::string("DROP VIEW $OBJECT$") + (databaseType == DatabaseType::Greenplum ? " CASCADE" : "") + terminator;
}

std::vector<std::string> ViewSourceTables(const ObjectColumnList& columns)
{
    std::vector<std::string> tables;
    // Columns are numbered from 1, so the entry at index 0 is not read.
    for (int32_t number = 1; number <= columns.count; ++number) {
        const std::string& table = columns.columns[number].sourceTable;
        // Columns without a source table, such as computed ones, add nothing. Once the list is
        // full, further tables are passed over.
        if (table.empty() || tables.size() >= maxSourceTables)
            continue;
        bool known = false;
        // The first spelling is kept: Sales followed by SALES leaves only Sales.
        for (const std::string& seen : tables)
            known = known || EqualsNoCase(seen, table);
        if (!known)
            tables.push_back(table);
    }
    return tables;
}

std::optional<std::string> ViewDdl(const std::string& verb, int32_t connectionType, const ObjectColumnList& columns,
                                   const std::vector<ViewSourceTable>& tables, const structQxlView& view)
{
    const bool onTeradata = connectionType == DatabaseType::Teradata;
    std::string ddl = verb + "$OBJECT$" + "(\n";
    std::string select;
    // Both lists grow in the same pass, so the nth name in the view's header belongs to the nth
    // expression of the SELECT.
    for (int32_t number = 1; number <= columns.count; ++number) {
        const ObjectColumn& column = columns.columns[number];
        if (number > 1) {
            ddl += ", \n";
            select += ", \n";
        }
        ddl += column.name;
        // Transform code replaces the source column entirely and gets no title. Otherwise the
        // column is qualified by its table, without the dot when no table is given.
        if (!column.transformCode.empty()) {
            select += column.transformCode;
        } else {
            select += column.sourceTable + (column.sourceTable.empty() ? "" : ".") + column.sourceColumn;
            if (onTeradata && !column.displayName.empty())
                select += " (TITLE " + QuoteSqlLiteral(column.displayName) + ") ";
        }
    }

    const std::string distinct = view.distinct != 0 ? "DISTINCT " : "";
    // The user's text supplies the whole query, so the generated SELECT, DISTINCT and locks are
    // dropped and an empty table list does not matter.
    if (view.userDefined != 0)
        return ddl + ") \nAS\n" + view.definition;
    // The clause brings its own FROM, so the source tables serve only for the Teradata lock lines.
    // On Teradata an empty list still yields nothing, even without a lock mode.
    if (WhereIsFromClause(view.viewWhere)) {
        ddl += ")\nAS";
        if (onTeradata) {
            if (tables.empty())
                return std::nullopt;
            ddl += LockLines(tables, view.lockMode);
        }
        return ddl + "\nSELECT " + distinct + "\n" + select + " \n" + view.viewWhere;
    }
    ddl += ") \nAS ";
    if (tables.empty())
        return std::nullopt;
    std::string from;
    // Each table is followed by its source name as a correlation name, which the qualified columns
    // above rely on. Reference dw.sales with name sales gives "dw.sales sales", so sales.id
    // resolves.
    for (size_t index = 0; index < tables.size(); ++index)
        from += (index == 0 ? "" : "\n   , ") + tables[index].reference + " " + tables[index].name + " ";
    // The locks have to be added before the SELECT, since Teradata expects them between AS and the
    // query.
    if (onTeradata)
        ddl += LockLines(tables, view.lockMode);
    ddl += "\nSELECT " + distinct + "\n" + select + " \nFROM " + from;
    // The text is appended as it stands, so it must bring its own WHERE keyword.
    if (!view.viewWhere.empty())
        ddl += " \n" + view.viewWhere;
    return ddl;
}

std::string ViewAliasDdl(const std::string& verb, int32_t viewConnectionType, const ViewAlias& alias,
                         const structQxlObject& view, const ObjectColumnList& columns)
{
    const bool onTeradata = viewConnectionType == DatabaseType::Teradata;
    std::string ddl = verb;
    // Teradata qualifies a name by database, the other types by schema; an empty qualifier leaves
    // out the dot as well.
    const std::string& qualifier = onTeradata ? alias.database : alias.schema;
    if (!qualifier.empty())
        ddl += qualifier + ".";
    ddl += alias.viewName + " \nAS \n";
    if (onTeradata) {
        // The lock names the view the alias reads, not the tables beneath it.
        if (alias.lockMode == rowAccessLock)
            ddl += alias.lockMode + " \n";
        else if (!alias.lockMode.empty())
            ddl += "LOCK TABLE " + view.fullName + " FOR " + alias.lockMode + " \n";
    }
    ddl += "SELECT ";
    // Columns are selected by their names in the view, because the view has already applied any
    // transform code.
    for (int32_t number = 1; number <= columns.count; ++number) {
        const ObjectColumn& column = columns.columns[number];
        if (number > 1)
            ddl += ", \n       ";
        ddl += column.name;
        if (onTeradata && !column.displayName.empty())
            ddl += " (TITLE " + QuoteSqlLiteral(column.displayName) + ")";
    }
    ddl += " \nFROM " + view.fullName + " \n";
    if (!alias.where.empty())
        ddl += alias.where;
    // The terminator is added here, whereas ViewDdl returns its text without one.
    return ddl + view.terminator;
}

}  // namespace Quorix::TargetAccess
