/*
 * Composes the SQL that lists, finds, inserts, changes and deletes naming-wizard sets. The
 * statements touch qx_meta_wizard_set alone. The database-specific classes at the end add only
 * Insert: each passes InsertSet its own form of the key and then picks the matching way to learn
 * the key that was made.
 */
#include "DaoLib/Connections/MetaWizardSetTable.h"

#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {
namespace {

// Shared by the drawing and the reading back of a key in Oracle's insert, which must name one
// sequence.
constexpr std::wstring_view kSequence = L"qx_meta_wizard_set_seq";

}  // namespace

SqlText MetaWizardSetTable::InsertSet(const std::wstring& name, const std::wstring& description,
                                      std::wstring_view keyValue, std::wstring_view output) const
{
    SqlText sql = Sql();
    // When given, the key comes first in both the column list and the values. The blank before
    // VALUES after an output clause must come from that clause.
    sql << L"INSERT INTO " << Table(L"qx_meta_wizard_set ") << L"("
        << (keyValue.empty() ? L"" : L"mws_wizard_set_key, ") << L"mws_name, mws_description) " << output
        << L"VALUES (";
    // Repeats the test made for the column list, so that column and value appear or vanish
    // together. The key value is SQL text and is not quoted.
    if (!keyValue.empty())
        sql << keyValue << L", ";
    sql << Quoted(name) << L", " << Quoted(description) << L")";
    return sql;
}

RowSet<MetaWizardSetTableRow> MetaWizardSetTable::List()
{
    return SelectRows<MetaWizardSetTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaWizardSetTableRow>() << L"\n"
                                                   << L"FROM " << Table(L"qx_meta_wizard_set\n"));
}

RowSet<MetaWizardSetTableRow> MetaWizardSetTable::GetByKey(int32_t key)
{
    return SelectRows<MetaWizardSetTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaWizardSetTableRow>() << L"\n"
                                                   << L"FROM " << Table(L"qx_meta_wizard_set\n")
                                                   << L"WHERE mws_wizard_set_key = " << key);
}

// Lets a caller check whether a name is taken by another set: with excludedKey 5, set 5 itself is
// not reported, though a set 8 of the same name is. The default of -1 is declared on the interface
// only, so a call through MetaWizardSetTable must pass the key.
RowSet<MetaWizardSetTableRow> MetaWizardSetTable::GetByName(const std::wstring& name, int32_t excludedKey)
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<MetaWizardSetTableRow>() << L"\n"
        << L"FROM " << Table(L"qx_meta_wizard_set\n") << L"WHERE " << UpperEquals(L"mws_name", name);
    // With -1 the clause is left out and the name alone decides.
    if (excludedKey != -1)
        sql << L" AND mws_wizard_set_key <> " << excludedKey;
    return SelectRows<MetaWizardSetTableRow>(sql);
}

bool MetaWizardSetTable::Update(int32_t key, const std::wstring& name, const std::wstring& description)
{
    // Both texts are replaced together, so a caller changing only the name must pass the present
    // description as well.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_meta_wizard_set ") << L"SET     mws_name = "
                                        << Quoted(name) << L",     mws_description = " << Quoted(description)
                                        << L" WHERE mws_wizard_set_key = " << key);
}

bool MetaWizardSetTable::DeleteByKey(int32_t key)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_meta_wizard_set ")
                                        << L"WHERE mws_wizard_set_key = " << key);
}

bool MetaWizardSetTable::DeleteByName(const std::wstring& name)
{
    // Can remove several sets at once, as "Sales" and "SALES" both match. DeleteByKey is the one
    // that aims at a single set.
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_meta_wizard_set ") << L"WHERE "
                                        << UpperEquals(L"mws_name", name));
}

int32_t MetaWizardSetTableSqlServer::Insert(const std::wstring& name, const std::wstring& description)
{
    // Key column left out, key returned by the INSERT through its output clause.
    return InsertOutputtingKey(InsertSet(name, description, {}, OutputInsertedKey(L"mws_wizard_set_key")));
}

int32_t MetaWizardSetTableDb2::Insert(const std::wstring& name, const std::wstring& description)
{
    // The identity query runs as a second statement and must follow the insert in the same
    // session.
    return InsertThenSelectKey(InsertSet(name, description, {}), Sql() << Db2IdentityQuery);
}

int32_t MetaWizardSetTableOracle::Insert(const std::wstring& name, const std::wstring& description)
{
    // The current value exists only once this session has drawn the next one, which the insert
    // does.
    return InsertThenSelectKey(InsertSet(name, description, SequenceNextValue(kSequence)),
                               Sql() << SequenceCurrentValueQuery(kSequence));
}

// A set may be named again in other letter case: the key is the one not
// there before.
int32_t MetaWizardSetTableTeradata::Insert(const std::wstring& name, const std::wstring& description)
{
    // NULL is passed as text, so the key column is named and given NULL. Sets with the same name
    // and description in any letter case match the query, before the insert as well as after it,
    // which is why a match alone does not identify the new set.
    return InsertFindingNewKey(L"qx_meta_wizard_set", InsertSet(name, description, L"NULL"),
                               Sql() << L"SELECT mws_wizard_set_key FROM " << Table(L"qx_meta_wizard_set ") << L"WHERE "
                                     << UpperEquals(L"mws_name", name) << L" AND "
                                     << UpperEquals(L"mws_description", description));
}

}  // namespace Quorix::Dao
