/*
 * Composes the SQL for the name mappings and hands it to the base class to run. The look-ups and
 * deletions differ only in their WHERE clause, which KeyEquals or NameEquals builds and
 * SelectWhere or DeleteWhere appends. The inserts of the four databases share InsertMapping and
 * vary two things: what stands for the key in the statement, and how the new key is fetched
 * afterwards.
 */
#include "DaoLib/Connections/MetaWizardNameTable.h"

#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {
namespace {

// Oracle's insert uses this name twice, to draw the key and to read it back, and both must mean
// the same sequence.
constexpr std::wstring_view kSequence = L"qx_meta_wizard_name_seq";

// Returns the complete clause, keyword included: mwn_wizard_key and 7 give "WHERE mwn_wizard_key =
// 7".
std::wstring KeyEquals(std::wstring_view column, int32_t key)
{
    return std::wstring(L"WHERE ").append(column).append(L" = ").append(std::to_wstring(key));
}

// Leaves the comparison to UpperEquals, so that "Cust" also finds a mapping stored as "CUST". More
// than one row can match.
std::wstring NameEquals(std::wstring_view column, const std::wstring& name)
{
    return L"WHERE " + UpperEquals(column, name);
}

}  // namespace

SqlText MetaWizardNameTable::InsertMapping(int32_t setKey, const std::wstring& nameIn, int32_t order,
                                           const std::wstring& activeFlag, const std::wstring& nameOut,
                                           const std::wstring& displayNameOut, const std::wstring& attributes,
                                           std::wstring_view keyValue, std::wstring_view output) const
{
    SqlText sql = Sql();
    // The optional key column stands second, right after the set key, and its value must take the
    // same place in VALUES. That gives seven columns without the key and eight with it. No blank
    // is added after output, so a clause passed there has to end with its own.
    sql << L"INSERT INTO " << Table(L"qx_meta_wizard_name ") << L"(mwn_wizard_set_key, "
        << (keyValue.empty() ? L"" : L"mwn_wizard_key, ")
        << L"mwn_name_in, mwn_order, mwn_active_flag, mwn_name_out, mwn_display_name_out, mwn_attributes) " << output
        << L"VALUES (" << setKey << L", ";
    // Must test the same condition as the column list above, or the values shift by one against
    // their columns. The key value goes in unquoted because it is an SQL expression, such as NULL
    // or the next value of a sequence.
    if (!keyValue.empty())
        sql << keyValue << L", ";
    sql << Quoted(nameIn) << L", " << order << L", " << Quoted(activeFlag) << L", " << Quoted(nameOut) << L", "
        << Quoted(displayNameOut) << L", " << Quoted(attributes) << L")";
    return sql;
}

// The condition must bring its own WHERE. The line break that parts it from the table name is the
// one inside the Table argument.
RowSet<MetaWizardNameTableRow> MetaWizardNameTable::SelectWhere(const std::wstring& condition)
{
    return SelectRows<MetaWizardNameTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaWizardNameTableRow>() << L"\n"
                                                    << L"FROM " << Table(L"qx_meta_wizard_name\n") << condition);
}

// The condition is the only limit on what is deleted: an empty one would leave a DELETE of the
// whole table, so callers pass a full clause from KeyEquals or NameEquals.
bool MetaWizardNameTable::DeleteWhere(const std::wstring& condition)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_meta_wizard_name ") << condition);
}

RowSet<MetaWizardNameTableRow> MetaWizardNameTable::GetBySetKey(int32_t setKey)
{
    // The mappings are not sorted by mwn_order; a caller who needs that order has to sort them.
    return SelectWhere(KeyEquals(L"mwn_wizard_set_key", setKey));
}

RowSet<MetaWizardNameTableRow> MetaWizardNameTable::GetByKey(int32_t key)
{
    return SelectWhere(KeyEquals(L"mwn_wizard_key", key));
}

RowSet<MetaWizardNameTableRow> MetaWizardNameTable::GetByNameIn(const std::wstring& nameIn)
{
    return SelectWhere(NameEquals(L"mwn_name_in", nameIn));
}

RowSet<MetaWizardNameTableRow> MetaWizardNameTable::GetByNameOut(const std::wstring& nameOut)
{
    return SelectWhere(NameEquals(L"mwn_name_out", nameOut));
}

RowSet<MetaWizardNameTableRow> MetaWizardNameTable::GetByDisplayNameOut(const std::wstring& displayNameOut)
{
    return SelectWhere(NameEquals(L"mwn_display_name_out", displayNameOut));
}

bool MetaWizardNameTable::Update(int32_t key, int32_t setKey, const std::wstring& nameIn, int32_t order,
                                 const std::wstring& activeFlag, const std::wstring& nameOut,
                                 const std::wstring& displayNameOut, const std::wstring& attributes)
{
    // The key appears only in the WHERE clause and stays as it is. The other seven columns are
    // overwritten together, so a caller who wants to change one must pass the present values of
    // the rest. A different setKey moves the mapping to that set.
    return ExecuteReportingChange(
        Sql() << L"UPDATE " << Table(L"qx_meta_wizard_name ") << L"SET     mwn_wizard_set_key = " << setKey
              << L",     mwn_name_in = " << Quoted(nameIn) << L",     mwn_order = " << order
              << L",     mwn_active_flag = " << Quoted(activeFlag) << L",     mwn_name_out = " << Quoted(nameOut)
              << L",     mwn_display_name_out = " << Quoted(displayNameOut) << L",     mwn_attributes = "
              << Quoted(attributes) << L" WHERE mwn_wizard_key = " << key);
}

bool MetaWizardNameTable::DeleteBySetKey(int32_t setKey)
{
    return DeleteWhere(KeyEquals(L"mwn_wizard_set_key", setKey));
}

bool MetaWizardNameTable::DeleteByKey(int32_t key)
{
    return DeleteWhere(KeyEquals(L"mwn_wizard_key", key));
}

bool MetaWizardNameTable::DeleteByNameIn(const std::wstring& nameIn)
{
    // Removes the matching mappings of whatever set they belong to, in any letter case, not just
    // one row.
    return DeleteWhere(NameEquals(L"mwn_name_in", nameIn));
}

bool MetaWizardNameTable::DeleteByNameOut(const std::wstring& nameOut)
{
    return DeleteWhere(NameEquals(L"mwn_name_out", nameOut));
}

bool MetaWizardNameTable::DeleteByDisplayNameOut(const std::wstring& displayNameOut)
{
    return DeleteWhere(NameEquals(L"mwn_display_name_out", displayNameOut));
}

int32_t MetaWizardNameTableSqlServer::Insert(int32_t setKey, const std::wstring& nameIn, int32_t order,
                                             const std::wstring& activeFlag, const std::wstring& nameOut,
                                             const std::wstring& displayNameOut, const std::wstring& attributes)
{
    // The empty key value leaves the key column out, so the database fills it. The output clause
    // makes the INSERT itself return the key, and no second statement is needed.
    return InsertOutputtingKey(InsertMapping(setKey, nameIn, order, activeFlag, nameOut, displayNameOut, attributes, {},
                                             OutputInsertedKey(L"mwn_wizard_key")));
}

int32_t MetaWizardNameTableDb2::Insert(int32_t setKey, const std::wstring& nameIn, int32_t order,
                                       const std::wstring& activeFlag, const std::wstring& nameOut,
                                       const std::wstring& displayNameOut, const std::wstring& attributes)
{
    // The key column is left out here too, but output keeps its empty default, so the key comes
    // from a second query. That query has to follow the insert in the same session, since it
    // reports the session's own last identity value.
    return InsertThenSelectKey(
        InsertMapping(setKey, nameIn, order, activeFlag, nameOut, displayNameOut, attributes, {}),
        Sql() << Db2IdentityQuery);
}

int32_t MetaWizardNameTableOracle::Insert(int32_t setKey, const std::wstring& nameIn, int32_t order,
                                          const std::wstring& activeFlag, const std::wstring& nameOut,
                                          const std::wstring& displayNameOut, const std::wstring& attributes)
{
    // The insert draws the next sequence value and the query then asks for the current one. Oracle
    // defines the current value only after the session has drawn one, so the order and the shared
    // session both matter.
    return InsertThenSelectKey(InsertMapping(setKey, nameIn, order, activeFlag, nameOut, displayNameOut, attributes,
                                             SequenceNextValue(kSequence)),
                               Sql() << SequenceCurrentValueQuery(kSequence));
}

// A set may map a name twice in other letter case: the key is the one not
// there before.
int32_t MetaWizardNameTableTeradata::Insert(int32_t setKey, const std::wstring& nameIn, int32_t order,
                                            const std::wstring& activeFlag, const std::wstring& nameOut,
                                            const std::wstring& displayNameOut, const std::wstring& attributes)
{
    // The text NULL is not empty, so the key column is written, with NULL as its value. The query
    // must match what was just inserted, hence the same setKey and nameIn. If set 3 already holds
    // "Cust" under key 10 and "CUST" is added, the query finds both keys, and the new one is the
    // one that is not 10.
    return InsertFindingNewKey(
        L"qx_meta_wizard_name",
        InsertMapping(setKey, nameIn, order, activeFlag, nameOut, displayNameOut, attributes, L"NULL"),
        Sql() << L"SELECT mwn_wizard_key FROM " << Table(L"qx_meta_wizard_name ") << L"WHERE mwn_wizard_set_key = "
              << setKey << L" AND " << UpperEquals(L"mwn_name_in", nameIn));
}

}  // namespace Quorix::Dao
