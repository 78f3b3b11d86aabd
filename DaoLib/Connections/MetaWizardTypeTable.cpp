/*
 * Composes the SQL for the data-type rules of the naming-wizard sets in qx_meta_wizard_type. The
 * column values travel together in one MetaWizardTypeValues, which Insert and Update both take;
 * the rule's own key is kept apart, since the database makes it on insert and Update uses it to
 * find the row. InsertRule writes the statement common to the four databases, and their Insert
 * methods differ in the key value they pass and in how they get the new key back.
 */
#include "DaoLib/Connections/MetaWizardTypeTable.h"

#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {
namespace {

// Oracle's insert draws from this sequence and reads the same one back.
constexpr std::wstring_view kSequence = L"qx_meta_wizard_type_seq";

}  // namespace

SqlText MetaWizardTypeTable::InsertRule(const MetaWizardTypeValues& values, std::wstring_view keyValue,
                                        std::wstring_view output) const
{
    SqlText sql = Sql();
    // Names 14 columns, or 15 with the key, which stands second after the set key. The values
    // below are written by hand in the same order, so a new column has to be added at the same
    // position in both lists, and in Update too. A non-empty output must end with a blank, as
    // VALUES follows it directly.
    sql << L"INSERT INTO " << Table(L"qx_meta_wizard_type ") << L"(mwt_wizard_set_key, "
        << (keyValue.empty() ? L"" : L"mwt_wizard_key, ")
        << L"mwt_data_type_in, mwt_order, mwt_active_flag, mwt_data_type_out, mwt_transform_type, "
           L"mwt_transform_model, mwt_transform_code, mwt_attributes, mwt_nulls, mwt_numeric, mwt_additive, "
           L"mwt_collation_out, mwt_format_out) "
        << output << L"VALUES (" << values.mwt_wizard_set_key << L", ";
    // Must agree with the test in the column list; otherwise the later values land one column off.
    // The key value is an SQL expression and so goes in unquoted.
    if (!keyValue.empty())
        sql << keyValue << L", ";
    sql << Quoted(values.mwt_data_type_in) << L", " << values.mwt_order << L", " << Quoted(values.mwt_active_flag)
        << L", " << Quoted(values.mwt_data_type_out) << L", " << Quoted(values.mwt_transform_type) << L", "
        << Quoted(values.mwt_transform_model) << L", " << Quoted(values.mwt_transform_code) << L", "
        << Quoted(values.mwt_attributes) << L", " << Quoted(values.mwt_nulls) << L", " << Quoted(values.mwt_numeric)
        << L", " << Quoted(values.mwt_additive) << L", " << Quoted(values.mwt_collation_out) << L", "
        << Quoted(values.mwt_format_out) << L")";
    return sql;
}

RowSet<MetaWizardTypeTableRow> MetaWizardTypeTable::GetBySetKey(int32_t setKey)
{
    // Returns the rules of the set by ascending mwt_order. Rules with the same number come in no
    // fixed order among themselves.
    return SelectRows<MetaWizardTypeTableRow>(Sql()
                                              << L"SELECT " << SelectColumnList<MetaWizardTypeTableRow>() << L"\n"
                                              << L"FROM " << Table(L"qx_meta_wizard_type\n")
                                              << L"WHERE mwt_wizard_set_key = " << setKey << L" ORDER BY mwt_order");
}

RowSet<MetaWizardTypeTableRow> MetaWizardTypeTable::GetByKey(int32_t key)
{
    return SelectRows<MetaWizardTypeTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaWizardTypeTableRow>() << L"\n"
                                                    << L"FROM " << Table(L"qx_meta_wizard_type\n")
                                                    << L"WHERE mwt_wizard_key = " << key);
}

bool MetaWizardTypeTable::Update(int32_t key, const MetaWizardTypeValues& values)
{
    // Overwrites the 14 columns other than the key, the set key among them, so the values must be
    // complete: a field left empty in the struct is written as such and does not keep the stored
    // value. Reading the rule with GetByKey first gives the values to carry over.
    return ExecuteReportingChange(
        Sql() << L"UPDATE " << Table(L"qx_meta_wizard_type ") << L"SET     mwt_wizard_set_key = "
              << values.mwt_wizard_set_key << L",     mwt_data_type_in = " << Quoted(values.mwt_data_type_in)
              << L",     mwt_order = " << values.mwt_order << L",     mwt_active_flag = "
              << Quoted(values.mwt_active_flag) << L",     mwt_data_type_out = " << Quoted(values.mwt_data_type_out)
              << L",     mwt_transform_type = " << Quoted(values.mwt_transform_type) << L",     mwt_transform_model = "
              << Quoted(values.mwt_transform_model) << L",     mwt_transform_code = "
              << Quoted(values.mwt_transform_code) << L",     mwt_attributes = " << Quoted(values.mwt_attributes)
              << L",     mwt_nulls = " << Quoted(values.mwt_nulls) << L",     mwt_numeric = "
              << Quoted(values.mwt_numeric) << L",     mwt_additive = " << Quoted(values.mwt_additive)
              << L",     mwt_collation_out = " << Quoted(values.mwt_collation_out) << L",     mwt_format_out = "
              << Quoted(values.mwt_format_out) << L" WHERE mwt_wizard_key = " << key);
}

bool MetaWizardTypeTable::DeleteBySetKey(int32_t setKey)
{
    // Clears the rules of one set and leaves the set's own row alone. The result is false when the
    // set had no rules, which a caller may well treat as normal.
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_meta_wizard_type ")
                                        << L"WHERE mwt_wizard_set_key = " << setKey);
}

bool MetaWizardTypeTable::DeleteByKey(int32_t key)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_meta_wizard_type ")
                                        << L"WHERE mwt_wizard_key = " << key);
}

int32_t MetaWizardTypeTableSqlServer::Insert(const MetaWizardTypeValues& values)
{
    // With an empty key value the database assigns the key, and the output clause hands it back as
    // the result of the INSERT.
    return InsertOutputtingKey(InsertRule(values, {}, OutputInsertedKey(L"mwt_wizard_key")));
}

int32_t MetaWizardTypeTableDb2::Insert(const MetaWizardTypeValues& values)
{
    // No output clause here: the key is asked for in a second statement, which reports the
    // identity value of the session and so must run in the one that inserted.
    return InsertThenSelectKey(InsertRule(values, {}), Sql() << Db2IdentityQuery);
}

int32_t MetaWizardTypeTableOracle::Insert(const MetaWizardTypeValues& values)
{
    // The insert must come first, since the sequence has a current value in a session only after a
    // next one was drawn there. Inserts by other sessions do not disturb the value read back.
    return InsertThenSelectKey(InsertRule(values, SequenceNextValue(kSequence)),
                               Sql() << SequenceCurrentValueQuery(kSequence));
}

int32_t MetaWizardTypeTableTeradata::Insert(const MetaWizardTypeValues& values)
{
    // The new rule is looked up by set, input type, output type and order number, the types
    // compared without regard to case. These conditions need not be unique: a rule that differs
    // only in, say, its attributes matches as well, so the new key has to be told from those
    // already there. The conditions must repeat the inserted values, or the new row would not be
    // found.
    return InsertFindingNewKey(L"qx_meta_wizard_type", InsertRule(values, L"NULL"),
                               Sql() << L"SELECT mwt_wizard_key FROM " << Table(L"qx_meta_wizard_type ")
                                     << L"WHERE mwt_wizard_set_key = " << values.mwt_wizard_set_key << L" AND "
                                     << UpperEquals(L"mwt_data_type_in", values.mwt_data_type_in) << L" AND "
                                     << UpperEquals(L"mwt_data_type_out", values.mwt_data_type_out)
                                     << L" AND mwt_order = " << values.mwt_order);
}

}  // namespace Quorix::Dao
