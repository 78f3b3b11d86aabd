/*
 * Writes the statements that look up, probe, alter, drop and empty target tables, choosing the
 * dialect by the object's target database type. Nothing is run here: the functions return text,
 * and most of them end it with the object's own terminator. Catalogue lookups compare names as
 * upper-cased literals built by UpperEquals and OwnerEquals, or resolve them through object_id.
 * The other statements put the object's names in unquoted, so those must already be fit to stand
 * in SQL.
 */
#include "target/sql/TableSql.h"
#include "common/DatabaseTypes.h"

#include "common/Format.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryText.h"

namespace Quorix::TargetAccess {
namespace {
// The one object type for which CreateTableFollowUps writes NOLOGGING.
constexpr int32_t loadTable = 8;

// "UPPER(column) = UPPER('value') "
std::string UpperEquals(const char* column, const std::string& value)
{
    // Upper-casing both sides finds the object whatever case the catalogue stored it in. The blank
    // at the end lets the next condition or the terminator follow directly.
    return Format("UPPER(%s) = UPPER(", column) + QuoteSqlLiteral(value) + ") ";
}

// The same for the owner of an object, whose empty owner is the session's.
std::string OwnerEquals(const char* column, int32_t databaseType, const std::string& owner)
{
    // The owner may be a session expression such as CURRENT SCHEMA, which must stay outside
    // quotes, so it comes from CatalogueOwner and not from UpperEquals.
    return Format("UPPER(%s) = UPPER(", column) + CatalogueOwner(databaseType, owner) + ") ";
}
}  // namespace

std::string CatalogueOwner(int32_t databaseType, const std::string& owner)
{
    if (!owner.empty())
        return QuoteSqlLiteral(owner);
    // These expressions are returned bare for the database to evaluate. Quoted, they would be
    // compared as ordinary text and match no real owner.
    switch (databaseType) {
    case DatabaseType::Oracle: return "SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')";
    case DatabaseType::Db2: return "CURRENT SCHEMA";
    case DatabaseType::Teradata: return "DATABASE";
    default: return QuoteSqlLiteral(owner);
    }
}

std::string TableCountQuery(const structQxlObject& object)
{
    std::string query;
    // The view flag matters only where tables and views have separate catalogues. The SQL Server
    // and parallel data warehouse queries look up an object id without regard to its kind, and
    // syscat.tables and DBC.TablesV list views beside tables.
    switch (object.targetDbType) {
    case DatabaseType::SqlServer:
        query = "SELECT COUNT(1) FROM sysobjects WHERE id = object_id(N" +
            QuoteSqlLiteral(object.schema + "." + object.name) + ") ";
        break;
    case DatabaseType::Db2:
        query = "SELECT COUNT(1) FROM syscat.tables WHERE " + UpperEquals("tabname", object.name) + "AND   " +
            OwnerEquals("TabSchema", DatabaseType::Db2, object.schema);
        break;
    case DatabaseType::Teradata:
        query = "SELECT COUNT(1) FROM DBC.TablesV WHERE " + UpperEquals("TableName", object.name) + "AND   " +
            OwnerEquals("DatabaseName", DatabaseType::Teradata, object.database);
        break;
    case DatabaseType::Oracle:
        query = object.isView ? "SELECT COUNT(1) FROM all_views WHERE " + UpperEquals("view_name", object.name)
                              : "SELECT COUNT(1) FROM all_tables WHERE " + UpperEquals("table_name", object.name);
        query += "AND   " + OwnerEquals("owner", DatabaseType::Oracle, object.schema);
        break;
    case DatabaseType::Netezza:
        query = object.isView ? "SELECT COUNT(1) FROM _v_view WHERE " + UpperEquals("viewname", object.name)
                              : "SELECT COUNT(1) FROM _v_table WHERE " + UpperEquals("tablename", object.name);
        // Without a schema the condition is left out, so the name is counted in each schema the
        // catalogue shows and the count can exceed one.
        if (!object.schema.empty())
            query += "AND   " + UpperEquals("schema", object.schema);
        break;
    case DatabaseType::Greenplum:
    case DatabaseType::ParAccel:
        query = std::string(object.isView ? "SELECT COUNT(1) FROM INFORMATION_SCHEMA.VIEWS "
                                          : "SELECT COUNT(1) FROM INFORMATION_SCHEMA.TABLES ") +
            "WHERE " + UpperEquals("table_name", object.name);
        if (!object.schema.empty())
            query += "AND   " + UpperEquals("table_schema", object.schema);
        break;
    case DatabaseType::ParallelDataWarehouse:
        query =
            "SELECT COUNT(1) FROM sys.objects WHERE object_id = object_id(N" + QuoteSqlLiteral(object.fullName) + ") ";
        break;
    // Returning here skips the terminator added below; otherwise an unsupported type would yield a
    // lone terminator instead of an empty text.
    default: return {};
    }
    return query + object.terminator;
}

std::string TableProbe(const structQxlObject& object)
{
    // The condition is false for each row, so no data comes back, but the database must still
    // resolve the name and fails when it cannot.
    return "SELECT 1 FROM " + object.fullName + " WHERE 1 = 0" + object.terminator;
}

std::string HiveShowTables(const std::string& database, const std::string& name)
{
    // The database stands as a bare identifier, while the name is a literal that Hive treats as a
    // pattern.
    return "SHOW TABLES IN " + database + " " + QuoteSqlLiteral(name);
}

std::vector<FollowUpStatement> CreateTableFollowUps(const structQxlObject& object, const structQxlTableStorage& storage,
                                                    const std::string& objectName, const std::string& ownerText,
                                                    bool noLogging)
{
    // The messages use the object's real names, while the statements use objectName, which may
    // still be a placeholder.
    const char* type = object.typeName.c_str();
    const char* full = object.fullName.c_str();
    std::vector<FollowUpStatement> statements;
    // Adds the terminator to the statement only, so the branches below pass their text without
    // one.
    const auto add = [&](std::string statement, std::string message) {
        statements.push_back({statement + object.terminator, std::move(message)});
    };
    // Each database type adds at most one statement, and none when its setting is absent.
    switch (object.targetDbType) {
    case DatabaseType::Oracle:
        if (object.objectType == loadTable && noLogging)
            add("ALTER TABLE " + objectName + " NOLOGGING",
                Format("Attempt to alter %s %s nologging has failed.\n", type, full));
        break;
    case DatabaseType::SqlServer:
        if (storage.varDecimal != 0)
            add("exec sys.sp_tableoption " + QuoteSqlLiteral(objectName) + ", 'vardecimal storage format', 'on'",
                Format("Alter %s %s vardecimal storage has failed.\n", type, full));
        break;
    case DatabaseType::Db2: {
        // The options are gathered into a single ALTER TABLE. PCTFREE 10 with append on gives two
        // option lines under one statement; with no option set, no statement is added, since ALTER
        // TABLE needs something to alter.
        std::string options;
        // -1 stands for no setting, because 0 is a percentage that can be asked for.
        if (storage.pctFree != -1)
            options += Format("       PCTFREE %d\n", storage.pctFree);
        if (storage.volatileTable != 0)
            options += "       VOLATILE\n";
        if (storage.append != 0)
            options += "       APPEND ON\n";
        if (!storage.indexBuildLog.empty())
            options += "       LOG INDEX BUILD " + storage.indexBuildLog + "\n";
        if (!options.empty())
            add("ALTER TABLE " + objectName + " \n" + options, Format("Alter %s %s has failed.\n", type, full));
        break;
    }
    case DatabaseType::Greenplum:
        if (!object.owner.empty())
            add("ALTER TABLE " + objectName + " OWNER TO " + ownerText,
                Format("Alter %s %s owner has failed.\n", type, full));
        break;
    default: break;
    }
    return statements;
}

std::string DropMaterializedView(const structQxlObject& object)
{
    return "DROP MATERIALIZED VIEW " + object.referenceName + " " + object.terminator;
}

std::string DropTableStatement(const structQxlObject& object, bool purge)
{
    std::string statement = "DROP TABLE " + object.referenceName;
    if (object.targetDbType == DatabaseType::Greenplum)
        statement += " CASCADE";
    // The purge flag has no effect on other database types, so it may be passed for them.
    if (object.targetDbType == DatabaseType::Oracle && purge)
        statement += " PURGE";
    return statement + object.terminator;
}

bool OracleTakesPurge(const std::string& dbmsVersion)
{
    // Looks for the two excluded versions and accepts the rest: Oracle9i gives false, Oracle19c
    // gives true, and so does an empty text.
    const std::string upper = ToUpperAscii(dbmsVersion);
    return upper.find("ORACLE8") == std::string::npos && upper.find("ORACLE9") == std::string::npos;
}

std::string TruncateTableStatement(const structQxlObject& object, const std::string& option)
{
    // The option text is used only by TRUNCATE; both DELETE forms ignore it. They also take the
    // full name where TRUNCATE takes the reference name.
    switch (object.targetDbType) {
    case DatabaseType::Db2: return "DELETE FROM " + object.fullName + " " + object.terminator;
    case DatabaseType::Teradata: return "DELETE FROM " + object.fullName + " ALL" + object.terminator;
    default: return "TRUNCATE TABLE " + object.referenceName + " " + option + object.terminator;
    }
}

std::string TableLoadedProbe(const structQxlObject& object)
{
    // One constant from one row is enough: an empty table answers with no row, while a table that
    // cannot be read answers with an error.
    return "SELECT TOP 1 1 FROM " + object.fullName + object.terminator;
}

}  // namespace Quorix::TargetAccess
