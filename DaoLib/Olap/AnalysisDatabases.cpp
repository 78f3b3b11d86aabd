/*
 * Registers an analysis database and returns its new key, in whichever way the dialect allows. One
 * lambda composes the INSERT, and the switch decides what stands for the key column and how the
 * key is read back. The table description supplies table, column prefix and sequence, so the same
 * code serves both kinds of database.
 */
#include "DaoLib/Olap/AnalysisDatabases.h"

#include "DaoLib/NewKeySql.h"
#include "DaoLib/SqlText.h"
#include "DaoLib/TableOperations.h"
#include "common/DatabaseTypes.h"

namespace Quorix::Dao {

int32_t InsertAnalysisDatabase(Rdbms::IStatement& statement, const Rdbms::IMetadataRepository& repository,
                               const SqlDialect& dialect, const AnalysisDatabaseTable& table, const std::wstring& name,
                               const std::wstring& description)
{
    const std::wstring prefix = std::wstring(table.columnPrefix);
    const std::wstring key = prefix + L"_db_key";
    auto sql = [&repository] { return SqlText(repository.GetTablePrefix(), repository.GetStatementTerminator()); };
    // keyValue: the key column's value, or empty to leave the column out.
    auto insert = [&](std::wstring_view keyValue, std::wstring_view output) {
        SqlText text = sql();
        text << L"INSERT INTO " << Table(table.table) << L" (";
        // This test and the one before the value must agree, or the column and value lists would
        // differ in length.
        if (!keyValue.empty())
            text << key << L", ";
        text << prefix << L"_db_name, " << prefix << L"_description, " << prefix << L"_created, " << prefix
             << L"_updated) " << output << L"VALUES (";
        if (!keyValue.empty())
            text << keyValue << L", ";
        text << Quoted(name) << L", " << Quoted(description) << L", " << dialect.CurrentTimestamp() << L", "
             << dialect.CurrentTimestamp() << L")";
        return text;
    };

    switch (dialect.Type()) {
    case DatabaseType::SqlServer:
        // The OUTPUT clause has to stand between the column list and VALUES, which is why the
        // lambda takes it as a parameter.
        return InsertReturningKey(statement, OutputKeyBatch(insert(L"", OutputInsertedKey(key))));
    case DatabaseType::Db2:
        return InsertThenSelectKey(statement, insert(L"", L"").Finish(), (sql() << Db2IdentityQuery).Finish());
    case DatabaseType::Oracle:
        // CURRVAL is defined in a session only after NEXTVAL, so the insert must run first.
        return InsertThenSelectKey(statement, insert(SequenceNextValue(table.sequence), L"").Finish(),
                                   (sql() << SequenceCurrentValueQuery(table.sequence)).Finish());
    default: {  // Teradata: two databases may share name and description
        SqlText keysQuery = sql();
        keysQuery << L"SELECT " << key << L" FROM " << Table(table.table) << L" WHERE "
                  << UpperEquals(prefix + L"_db_name", name) << L" AND "
                  << UpperEquals(prefix + L"_description", description);
        // The same key query is handed over twice, write-locked for before the insert and plain
        // for after it.
        return InsertFindingNewKey(statement, WriteLocked(table.table, keysQuery), insert(L"NULL", L"").Finish(),
                                   keysQuery.Finish());
    }
    }
}

}  // namespace Quorix::Dao
