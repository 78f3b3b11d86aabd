// The SQL texts of users and logins, table joins, typed table attributes,
// disabled load-type mappings, targets, application objects, catalogue
// columns and attribute documents where they differ by database or can
// break: key read-back, dialect idioms, optional columns, multi-row inserts,
// bound documents and quoting; and which class the factory builds.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/UsersAndTargets/ApplicationObjectTable.h"
#include "DaoLib/UsersAndTargets/ColumnAttributesTable.h"
#include "DaoLib/UsersAndTargets/DbcTargetTable.h"
#include "DaoLib/UsersAndTargets/DisabledLoadTypeMappingsTable.h"
#include "DaoLib/UsersAndTargets/MetaTabCols.h"
#include "DaoLib/UsersAndTargets/ObjectAttributesTable.h"
#include "DaoLib/UsersAndTargets/ObjectAttributesVTable.h"
#include "DaoLib/UsersAndTargets/TableAttributesTable.h"
#include "DaoLib/UsersAndTargets/TableAttributesVTable.h"
#include "DaoLib/UsersAndTargets/TableJoinsTable.h"
#include "DaoLib/UsersAndTargets/UserAdmTable.h"
#include "DaoLib/UsersAndTargets/UserLoginTable.h"
#include "DaoLib/UsersAndTargets/ViewReplTable.h"
#include "DaoLib/UsersAndTargets/ViewTabTable.h"
#include "rdbms/Environment.h"
#include "rdbms/ExceptionBase.h"
#include "tests/DaoLib/ClassesBuilt.h"
#include "tests/DaoLib/TableGolden.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/fixtures/SqlCapture.h"

namespace Quorix::Dao::Testing {
namespace {

// A table object of one repository type on a recording statement that
// answers with the given rows.
template <class Interface> struct Recorded {
    // Without rows the statement answers its first fetch with no row, unlike the golden cases,
    // which have 42 waiting.
    Recorded(int32_t type, const Creation<Interface>& create, std::deque<FakeRow> rows = {})
        : factory(type), statement(std::make_shared<RecordingStatement>())
    {
        // Statement and factory share one connection, so a test finds the transactions in
        // factory.connection whichever of the two the table reaches it through.
        statement->connection = factory.connection;
        // The rows are in place before the table is created, so they also cover a class that would
        // read while being built.
        statement->rows = std::move(rows);
        table = create(factory, statement);
    }

    // The factory holds the repository descriptor the table is built from, so it is declared
    // first: members are destroyed in reverse order, and the table goes before it.
    RecordingFactory factory;
    std::shared_ptr<RecordingStatement> statement;
    std::shared_ptr<Interface> table;
};

// The entries in braces stand for a refused type, SQL Server, DB2, Teradata and Oracle, in that
// order. UserLoginTable has a second refusal in the DB2 place, which is why the login texts
// further down have no DB2 case.
TEST(UsersAndTargetsGolden, ClassBuiltForEachRepositoryType)
{
    ExpectClassesBuilt({
        {QX_KIND(UserAdmTable),
         {kRefused, typeid(UserAdmTableSqlServer), typeid(UserAdmTableDb2), typeid(UserAdmTableTeradata),
          typeid(UserAdmTableOracle)}},
        {QX_KIND(UserLoginTable),
         {kRefused, typeid(UserLoginTableSqlServer), kRefused, typeid(UserLoginTableTeradata),
          typeid(UserLoginTableOracle)}},
        {QX_KIND(TableJoinsTable), Everywhere(typeid(TableJoinsTable))},
        {QX_KIND(TableAttributesTable), Everywhere(typeid(TableAttributesTable))},
        {QX_KIND(TableAttributesVTable), Everywhere(typeid(TableAttributesVTable))},
        {QX_KIND(DisabledLoadTypeMappingsTable),
         {kRefused, typeid(DisabledLoadTypeMappingsTableSqlServer), typeid(DisabledLoadTypeMappingsTableDb2),
          typeid(DisabledLoadTypeMappingsTableTeradata), typeid(DisabledLoadTypeMappingsTableOracle)}},
        {QX_KIND(DbcTargetTable),
         {kRefused, typeid(DbcTargetTableSqlServer), typeid(DbcTargetTableDb2), typeid(DbcTargetTableTeradata),
          typeid(DbcTargetTableOracle)}},
        {QX_KIND(ApplicationObjectTable),
         {kRefused, typeid(ApplicationObjectTableSqlServer), typeid(ApplicationObjectTableDb2),
          typeid(ApplicationObjectTableTeradata), typeid(ApplicationObjectTableOracle)}},
        {QX_KIND(ViewTabTable), Everywhere(typeid(ViewTabTable))},
        {QX_KIND(ViewReplTable), Everywhere(typeid(ViewReplTable))},
        {QX_KIND(MetaTabCols),
         {kRefused, typeid(MetaTabColsSqlServer), typeid(MetaTabColsDb2), typeid(MetaTabColsTeradata),
          typeid(MetaTabColsOracle)}},
        {QX_KIND(ObjectAttributesTable),
         {kRefused, typeid(ObjectAttributesTableSqlServer), typeid(ObjectAttributesTableDb2),
          typeid(ObjectAttributesTableTeradata), typeid(ObjectAttributesTableOracle)}},
        {QX_KIND(ObjectAttributesVTable), Everywhere(typeid(ObjectAttributesVTable))},
        {QX_KIND(ColumnAttributesTable),
         {kRefused, typeid(ColumnAttributesTableSqlServer), typeid(ColumnAttributesTableDb2),
          typeid(ColumnAttributesTableTeradata), typeid(ColumnAttributesTableOracle)}},
    });
}

// The pooled forms of the attribute tables run on the record's statement and
// leave the record as it is.
TEST(UsersAndTargetsGolden, AttributeTablesRunOnThePooledRecordsStatement)
{
    RecordingFactory factory(DatabaseType::SqlServer);
    auto statement = std::make_shared<RecordingStatement>();
    // The record already holds a connection and a statement, so the tables have no reason to
    // acquire a pair. The two null arguments leave the rest of the record empty.
    Rdbms::PooledConnection record(nullptr, nullptr, factory.connection, statement, 0);
    factory.CreateTableAttributesTable(record)->DeleteByObjectKey(1);
    factory.CreateObjectAttributesTable(record)->Delete(1, L"t");
    factory.CreateColumnAttributesTable(record)->Delete(1, 2, L"t");
    // Each of the three deletes sends one text, and all three land on the one statement of the
    // record.
    EXPECT_EQ(statement->executed.size(), 3u);
    EXPECT_EQ(factory.environment->acquired, 0);
    EXPECT_EQ(record.GetStatement(), statement);
}

// One-digit fields show the padding, and nine different fraction digits show where each database
// cuts: .1234567, .123 or nothing.
const Rdbms::TIMESTAMP_STRUCT kLastLogin {2024, 3, 9, 8, 7, 6, 123456789};

// Shared by the insert cases of all four databases, so that their texts differ by dialect alone.
// The apostrophe in the name makes the quoting visible.
int32_t InsertUser(IUserAdmTable& t)
{
    return t.Insert(L"O'Neil", L"ON", L"9.1");
}

TEST(UsersAndTargetsGolden, UserAdmTable)
{
    // The opening bracket is left to each case, since Oracle and Teradata put the key column in
    // front of these columns while SQL Server and DB2 leave it out.
    const std::wstring columns = L"ua_name, ua_initials, ua_version, ua_last_login) ";
    // The list stays open at the end because each database adds its own expression for the current
    // time and the closing bracket.
    const std::wstring values = L"'O''Neil', 'ON', '9.1', ";
    const std::wstring update = L"UPDATE meta.qx_user_adm SET ua_initials = 'ON', ua_version = '9.1', ua_last_login = ";
    // Users are found by name without regard to case, in the update as well as in Teradata's
    // search for the new key.
    const std::wstring byName = L" WHERE UPPER(ua_name) = UPPER('O''Neil')";
    // Teradata: the key of the users of that name and initials that was not
    // there before the insert.
    const std::wstring alikeUsers =
        L"SELECT ua_user_key FROM meta.qx_user_adm" + byName + L" AND UPPER(ua_initials) = UPPER('ON')";
    // The recording statement reports success here, which UpdateByName has to turn into true.
    const auto updateUser = [](IUserAdmTable& t) { EXPECT_TRUE(t.UpdateByName(L"O'Neil", L"ON", L"9.1", kLastLogin)); };
    // On SQL Server the insert is itself a string inside EXEC, so quotes double twice: O'Neil is
    // 'O''Neil' in the insert and ''O''''Neil'' in the batch. The Teradata case compares texts
    // only: the single scripted row 42 answers the read before the insert, so no new key is left
    // to find afterwards.
    ExpectGoldenTexts<IUserAdmTable>(
        QX_CREATE(UserAdmTable),
        {
            // Each database reads back this session's key, but Teradata, which
            // finds the new user again by name and initials.
            {"Insert",
             DatabaseType::SqlServer,
             [](IUserAdmTable& t) { EXPECT_EQ(InsertUser(t), 42); },
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_user_adm (" + columns +
                                L"OUTPUT INSERTED.ua_user_key INTO @QxNewKey VALUES (" + values + L"GETDATE())")}},
            {"Insert",
             DatabaseType::Db2,
             [](IUserAdmTable& t) { EXPECT_EQ(InsertUser(t), 42); },
             {L"INSERT INTO meta.qx_user_adm (" + columns + L"VALUES (" + values + L"CURRENT TIMESTAMP)",
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Oracle,
             [](IUserAdmTable& t) { EXPECT_EQ(InsertUser(t), 42); },
             {L"INSERT INTO meta.qx_user_adm (ua_user_key, " + columns + L"VALUES (qx_user_adm_seq.nextval, " + values +
                  L"SYSDATE)",
              L"SELECT qx_user_adm_seq.currval FROM dual"}},
            {"Insert",
             DatabaseType::Teradata,
             [](IUserAdmTable& t) { InsertUser(t); },
             {L"LOCKING TABLE meta.qx_user_adm FOR WRITE " + alikeUsers,
              L"INSERT INTO meta.qx_user_adm (ua_user_key, " + columns + L"VALUES (NULL, " + values +
                  L"CURRENT_TIMESTAMP)",
              alikeUsers}},
            // The last login: seven fraction digits on DB2, three on SQL
            // Server and Teradata, whole seconds on Oracle.
            {"UpdateByName", DatabaseType::Db2, updateUser, {update + L"'2024-03-09 08:07:06.1234567'" + byName}},
            {"UpdateByName", DatabaseType::SqlServer, updateUser, {update + L"'2024-03-09T08:07:06.123'" + byName}},
            {"UpdateByName", DatabaseType::Teradata, updateUser, {update + L"'2024-03-09 08:07:06.123'" + byName}},
            {"UpdateByName",
             DatabaseType::Oracle,
             updateUser,
             {update + L"TO_DATE('2024-03-09 08:07:06', 'yyyy-mm-dd hh24:mi:ss')" + byName}},
            {"GetNamesByKeys of no key asks nothing",
             kEveryDatabase,
             [](IUserAdmTable& t) { EXPECT_TRUE(t.GetNamesByKeys({}).empty()); },
             {}},
            {"GetNamesByKeys keeps order and repeats; a NULL name is empty",
             kEveryDatabase,
             [](IUserAdmTable& t) {
                 // Three keys are asked for and one pair comes back, because the result is built
                 // from the rows fetched, not from the keys. The scripted row has a single value,
                 // so the key is 42 and the missing name column reads as NULL.
                 EXPECT_EQ(t.GetNamesByKeys({3, -7, 3}), (std::vector<std::pair<int32_t, std::wstring>> {{42, L""}}));
             },
             {L"SELECT ua_user_key, ua_name, ua_initials, ua_settings, ua_version, ua_last_login FROM meta.qx_user_adm "
              L"WHERE ua_user_key IN (3,-7,3)"}},
        });
}

// A negative user key and an apostrophe in the database user check the writing of numbers and
// texts. No login time is passed, as the statement takes it from the user's row.
int32_t InsertLogin(IUserLoginTable& t)
{
    return t.Insert(-7, L"db'u", L"os", L"host", L"00:11");
}

TEST(UsersAndTargetsGolden, UserLoginTable)
{
    // As with users, the bracket is opened by each case, because Oracle and Teradata write the
    // login key first.
    const std::wstring columns = L"ul_user_key, ul_login_ts, ul_db_user, ul_os_user, ul_host_name, ul_mac_address) ";
    // The login time is copied from the user's last login by a subquery, so that value has to be
    // up to date before the login is inserted. The closing bracket is included here, as no
    // database adds an expression of its own.
    const std::wstring values =
        L"-7, (SELECT ua_last_login FROM meta.qx_user_adm WHERE ua_user_key = -7), 'db''u', 'os', 'host', '00:11')";
    // The login time is not part of this comparison, and the texts are compared as they are,
    // without UPPER. Earlier logins with the same five values therefore match too, and the new one
    // has to be told from them by its key.
    const std::wstring alikeLogins =
        L"SELECT ul_login_key FROM meta.qx_user_login WHERE ul_user_key = -7 AND ul_db_user = 'db''u' AND "
        L"ul_os_user = 'os' AND ul_host_name = 'host' AND ul_mac_address = '00:11'";
    // There is no DB2 case because the factory refuses this kind there. SQL Server and Oracle
    // check the key 42; Teradata checks the texts alone, since its first read uses up the only
    // scripted row.
    ExpectGoldenTexts<IUserLoginTable>(
        QX_CREATE(UserLoginTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             [](IUserLoginTable& t) { EXPECT_EQ(InsertLogin(t), 42); },
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_user_login (" + columns +
                                L"OUTPUT INSERTED.ul_login_key INTO @QxNewKey VALUES (" + values)}},
            {"Insert",
             DatabaseType::Oracle,
             [](IUserLoginTable& t) { EXPECT_EQ(InsertLogin(t), 42); },
             {L"INSERT INTO meta.qx_user_login (ul_login_key, " + columns + L"VALUES (qx_user_login_seq.nextval, " +
                  values,
              L"SELECT qx_user_login_seq.currval FROM dual"}},
            // Teradata finds the new login among the logins of every value
            // written, read before and after the insert with the table
            // locked from the first read on (the key: see below).
            {"Insert",
             DatabaseType::Teradata,
             [](IUserLoginTable& t) { InsertLogin(t); },
             {L"LOCKING TABLE meta.qx_user_login FOR WRITE " + alikeLogins,
              L"INSERT INTO meta.qx_user_login (ul_login_key, " + columns + L"VALUES (NULL, " + values, alikeLogins}},
        });
}

// Logins of one user from one machine are alike rows, and Teradata hands
// out identity values in no order a later login could rely on: the new
// login's key is the one that was not there before the insert, read with
// the table locked from the first read until the commit, so that no other
// session's login comes in between. A key that cannot be read does not
// undo the login.
TEST(UsersAndTargetsGolden, TeradataLoginKeyIsReadUnderTheInsertsLock)
{
    // This test runs on the real environment and statement classes over a scripted ODBC driver,
    // because it has to see commits and failures that a recording statement does not show.
    qxtest::ScriptedOdbcBackEnd& odbc = qxtest::UseScriptedOdbc();
    // The name declared as Teradata has to be the one the connection below is opened with.
    qxtest::DeclareSqlKind("dsn", DatabaseType::Teradata);
    // The table is built directly, without the factory, from the prefix "meta." and the terminator
    // ";".
    UserLoginTableTeradata logins(
        RepositoryNames {L"meta.", L";"},
        Rdbms::Environment::Create(10)->CreateConnection(L"dsn", L"user", L"password", 1)->CreateStatement());
    // Collects the transaction ends from the driver's trace. In ODBC the completion type 0 is a
    // commit and 1 a rollback, so "SQLEndTran 0" means that the work was kept.
    const auto ends = [&odbc] {
        std::vector<std::string> found;
        for (const std::string& call : odbc.Trace())
            if (call.rfind("SQLEndTran", 0) == 0)
                found.push_back(call);
        return found;
    };
    // This piece of text occurs in both reads of the keys but not in the insert, where
    // ul_login_key is followed by a comma. One pattern can thus script the two reads in turn.
    const std::string alike = "ul_login_key FROM meta.qx_user_login WHERE ul_user_key = -7";

    // The read before the insert finds key 90, the read after it finds 90 and 12. The key that is
    // new is 12, while taking the largest would give 90, the earlier login.
    odbc.On(alike).Rows({{90}}).Times(1);
    odbc.On(alike).Rows({{90}, {12}}).Times(1);
    EXPECT_EQ(InsertLogin(logins), 12) << "not the earlier login's larger key";
    const std::vector<std::string> statements = odbc.Statements();
    // The count is asserted first, as the next lines index into the list.
    ASSERT_EQ(statements.size(), 3u);
    // A search backwards from position 0 can match only at the start, so each of these lines tests
    // how a statement begins. The lock belongs to the first read; the second is a plain SELECT in
    // the same transaction.
    EXPECT_EQ(statements[0].rfind("LOCKING TABLE meta.qx_user_login FOR WRITE SELECT ul_login_key", 0), 0u);
    EXPECT_EQ(statements[1].rfind("INSERT INTO meta.qx_user_login", 0), 0u);
    EXPECT_EQ(statements[2].rfind("SELECT ul_login_key", 0), 0u);
    EXPECT_EQ(ends(), std::vector<std::string> {"SQLEndTran 0"}) << "one transaction, committed";

    // The reset clears the trace as well, so the commit expected below belongs to the second
    // login.
    odbc.Reset();
    odbc.On(alike).Rows({{90}}).Times(1);
    // The first read is answered and the second one fails, which puts the error after the insert
    // has run.
    odbc.On(alike).Fails("08S01", "link down");
    // The caller gets the exception although the login was committed. Code that tries again after
    // this error would add a second login.
    EXPECT_THROW(InsertLogin(logins), Rdbms::ExceptionBase);
    EXPECT_EQ(ends(), std::vector<std::string> {"SQLEndTran 0"}) << "the login stays";
}

// An absent optional leaves its column out of the update, while 0 and negative numbers are values
// and are written. With all four absent there is nothing to set, and no text is sent.
TEST(UsersAndTargetsGolden, TableJoinsTable)
{
    // The join key 9 goes into the WHERE clause; the four optionals follow as parent object, child
    // object, parent column and child column.
    const std::wstring update = L"UPDATE meta.qx_table_joins SET ";
    ExpectGoldenTexts<ITableJoinsTable>(
        QX_CREATE(TableJoinsTable),
        {
            {"UpdateKeys of all four keys",
             kEveryDatabase,
             [](ITableJoinsTable& t) { t.UpdateKeys(9, 1, 0, -3, 4); },
             {update +
              L"tj_parent_obj_key = 1, tj_child_obj_key = 0, tj_parent_col_key = -3, tj_child_col_key = 4 "
              L"WHERE tj_join_key = 9"}},
            {"UpdateKeys of the parent column only",
             kEveryDatabase,
             [](ITableJoinsTable& t) { t.UpdateKeys(9, std::nullopt, std::nullopt, 5, std::nullopt); },
             {update + L"tj_parent_col_key = 5 WHERE tj_join_key = 9"}},
            {"UpdateKeys of no key runs nothing",
             kEveryDatabase,
             [](ITableJoinsTable& t) { t.UpdateKeys(9, std::nullopt, std::nullopt, std::nullopt, std::nullopt); },
             {}},
            {"IsTableEmpty counts",
             kEveryDatabase,
             [](ITableJoinsTable& t) { EXPECT_FALSE(t.IsTableEmpty()); },
             {L"SELECT COUNT(1) FROM meta.qx_table_joins"}},
        });
}

// The settings row is the one with object key 0 and type M. Both saves send this query first, to
// find out whether there is more than one such row, before they write.
std::wstring SettingsCheck()
{
    return L"SELECT ta_obj_key FROM meta.qx_table_attributes WHERE ta_obj_key = 0 AND ta_type = 'M'";
}

// The source of the MERGE is a COUNT(*), which gives one row even when no settings row exists.
// With the settings rows themselves as the source, an empty table would give no source row, and
// WHEN NOT MATCHED could not insert the first one.
std::wstring SettingsMerge(const std::wstring& assignments, const std::wstring& columns, const std::wstring& values)
{
    return L"MERGE INTO meta.qx_table_attributes tgt USING (SELECT COUNT(*) AS settings_rows FROM "
           L"meta.qx_table_attributes WHERE ta_obj_key = 0 AND ta_type = 'M') src ON (tgt.ta_obj_key = 0 AND "
           L"tgt.ta_type = 'M') WHEN MATCHED THEN UPDATE SET " +
        assignments + L" WHEN NOT MATCHED THEN INSERT (ta_obj_key, ta_type, " + columns + L") VALUES (0, 'M', " +
        values + L")";
}

TEST(UsersAndTargetsGolden, TableAttributesTable)
{
    // Ends with a comma because each case adds its own tail: indicator 7 alone, or indicators 6
    // and 7. Indicator 5 is not among the columns that this save writes.
    const std::wstring settingsAssignments =
        L"ta_text_1 = 't''1', ta_text_2 = '', ta_text_3 = 't3', ta_text_4 = 't4', ta_val_1 = 1, ta_val_2 = -2, "
        L"ta_val_3 = 3, ta_ind_1 = 'a', ta_ind_2 = 'b', ta_ind_3 = 'c', ta_ind_4 = 'd', ";
    // The insert names indicator 6 in both cases, since a new row has no earlier value to keep;
    // the value is then NULL or the given text.
    const std::wstring settingsColumns = L"ta_text_1, ta_text_2, ta_text_3, ta_text_4, ta_val_1, ta_val_2, ta_val_3, "
                                         L"ta_ind_1, ta_ind_2, ta_ind_3, ta_ind_4, ta_ind_6, ta_ind_7";
    // The same values as in the assignments, in the order of the column list. The two lists have
    // to change together.
    const std::wstring settingsValues = L"'t''1', '', 't3', 't4', 1, -2, 3, 'a', 'b', 'c', 'd', ";
    // In the save cases the scripted row 42 answers the check query as a single settings row, so
    // the save goes on to its MERGE.
    ExpectGoldenTexts<ITableAttributesTable>(
        QX_CREATE(TableAttributesTable),
        {
            {"Insert without optional values",
             kEveryDatabase,
             [](ITableAttributesTable& t) { t.Insert(-4, L"L", {}); },
             {L"INSERT INTO meta.qx_table_attributes (ta_obj_key, ta_type) VALUES (-4, 'L')"}},
            {"Insert writes present values in table order",
             kEveryDatabase,
             [](ITableAttributesTable& t) {
                 // The members are set in the reverse of the written order, to show that the text
                 // follows the table's columns and not the assignments. An empty text counts as
                 // present and is written as ''.
                 ITableAttributesTable::OptionalColumns values;
                 values.ta_val_5 = -3;
                 values.ta_ind_1 = L"";
                 values.ta_text_2 = L"it's";
                 t.Insert(-4, L"'", values);
             },
             {L"INSERT INTO meta.qx_table_attributes (ta_obj_key, ta_type, ta_text_2, ta_ind_1, ta_val_5) VALUES "
              L"(-4, '''', 'it''s', '', -3)"}},
            {"Update without values runs nothing",
             kEveryDatabase,
             [](ITableAttributesTable& t) { t.Update(5, L"L", {}); },
             {}},
            {"Update",
             kEveryDatabase,
             [](ITableAttributesTable& t) {
                 // Zero counts as a present value, just as an empty text does, so ta_val_1 = 0
                 // appears in the update.
                 ITableAttributesTable::OptionalColumns values;
                 values.ta_text_12 = L"x'";
                 values.ta_val_1 = 0;
                 t.Update(5, L"L", values);
             },
             {L"UPDATE meta.qx_table_attributes SET ta_text_12 = 'x''', ta_val_1 = 0 WHERE ta_obj_key = 5 AND "
              L"ta_type = 'L'"}},
            // One MERGE writes the settings row, so that two first saves
            // cannot both add one; without indicator 6 an existing row keeps
            // its own and a new one has none.
            {"SaveSettingsRow without indicator 6",
             kEveryDatabase,
             [](ITableAttributesTable& t) {
                 // The arguments run from texts 1 to 4 through values 1 to 3 and indicators 1 to 4
                 // to indicators 6 and 7. The absent indicator 6 is missing from the update part
                 // and NULL in the insert part.
                 t.SaveSettingsRow(L"t'1", L"", L"t3", L"t4", 1, -2, 3, L"a", L"b", L"c", L"d", std::nullopt, L"g");
             },
             {SettingsCheck(),
              SettingsMerge(settingsAssignments + L"ta_ind_7 = 'g'", settingsColumns, settingsValues + L"NULL, 'g'")}},
            {"SaveSettingsRow with indicator 6",
             kEveryDatabase,
             [](ITableAttributesTable& t) {
                 // A single apostrophe as indicator 6 becomes '''' and now appears in both parts
                 // of the MERGE.
                 t.SaveSettingsRow(L"t'1", L"", L"t3", L"t4", 1, -2, 3, L"a", L"b", L"c", L"d", L"'", L"g");
             },
             {SettingsCheck(),
              SettingsMerge(settingsAssignments + L"ta_ind_6 = '''', ta_ind_7 = 'g'", settingsColumns,
                            settingsValues + L"'''', 'g'")}},
            {"SaveSettingsText10",
             kEveryDatabase,
             [](ITableAttributesTable& t) { t.SaveSettingsText10(L"x'y"); },
             {SettingsCheck(), SettingsMerge(L"ta_text_10 = 'x''y'", L"ta_text_10", L"'x''y'")}},
            {"IsUiConfigurationInUse reads the column of the type",
             kEveryDatabase,
             [](ITableAttributesTable& t) { EXPECT_TRUE(t.IsUiConfigurationInUse(12, L"LoadTableProperties")); },
             {L"SELECT " + SelectColumnList<TableAttributesTableRow>() +
              L" FROM meta.qx_table_attributes WHERE ta_type = 'N' AND ta_val_2 = 12"}},
            {"IsUiConfigurationInUse of another type sends nothing",
             kEveryDatabase,
             [](ITableAttributesTable& t) {
                 // Type names are compared with regard to case, so the lower-case spelling is an
                 // unknown type. The error comes before any text is sent.
                 EXPECT_THROW(t.IsUiConfigurationInUse(12, L"loadtableproperties"), std::invalid_argument);
             },
             {}},
        });
}

// Two settings rows are an error of the metadata: nothing is written.
TEST(UsersAndTargetsGolden, TwoSettingsRowsStopTheSave)
{
    // Both saves have to make the check, so the loop runs the whole-row form and the single-text
    // form against the same two rows.
    for (bool wholeRow : {true, false}) {
        // The values in the rows do not matter; it is the second row that makes the check fail.
        Recorded<ITableAttributesTable> recorded(DatabaseType::SqlServer, QX_CREATE(TableAttributesTable), {{0}, {0}});
        try {
            if (wholeRow)
                recorded.table->SaveSettingsRow(L"", L"", L"", L"", 0, 0, 0, L"", L"", L"", L"", std::nullopt, L"");
            else
                recorded.table->SaveSettingsText10(L"x");
            ADD_FAILURE() << "saved over two settings rows";
        } catch (const std::runtime_error& error) {
            // The whole message is compared, including the line break in the middle, so a change
            // of wording has to be made here too.
            EXPECT_STREQ(error.what(),
                         "The metadata contains more rows than we expected to find. Try validating the "
                         "metadata.\n(RowSet had more than one row)");
        }
        // The check is the only text on the statement; a MERGE after it would have updated both
        // rows.
        EXPECT_EQ(recorded.statement->executed, std::vector<std::wstring> {SettingsCheck() + L";"});
    }
}

// A version row is rewritten only under its own version number and type.
TEST(UsersAndTargetsGolden, TableAttributesVTableUpdatesOneVersion)
{
    // Builds the expected list in the order the table class writes it: twelve texts, twelve
    // indicators, twelve values. All 36 are written whether the caller set them or not, unlike the
    // optional columns of the table without versions.
    std::wstring assignments;
    for (int i = 1; i <= 12; ++i)
        assignments += L"ta_text_" + std::to_wstring(i) + L" = '', ";
    for (int i = 1; i <= 12; ++i)
        assignments += L"ta_ind_" + std::to_wstring(i) + (i == 3 ? L" = '''', " : L" = '', ");
    // Value 12 is the last column and the only number that is not 0, so a list that is cut short
    // or shifted shows.
    for (int i = 1; i <= 12; ++i)
        assignments += L"ta_val_" + std::to_wstring(i) + L" = " + std::to_wstring(i == 12 ? -12 : 0) + L", ";
    // Removes the last comma and blank, two characters, before the WHERE clause follows.
    assignments.resize(assignments.size() - 2);
    ExpectGoldenTexts<ITableAttributesVTable>(QX_CREATE(TableAttributesVTable),
                                              {{"Update",
                                                kEveryDatabase,
                                                [](ITableAttributesVTable& t) {
                                                    // Members left alone keep their defaults, which are
                                                    // written as '' and 0. An update with a partly
                                                    // filled structure thus clears the other columns of
                                                    // that version.
                                                    TableAttributesValues values;
                                                    values.ta_ind_3 = L"'";
                                                    values.ta_val_12 = -12;
                                                    // The arguments are object key 5, version 2 and type
                                                    // L, and all three appear in the WHERE clause.
                                                    EXPECT_TRUE(t.Update(5, 2, L"L", values));
                                                },
                                                {L"UPDATE meta.qx_table_attributes_v SET " + assignments +
                                                 L" WHERE ta_obj_key = 5 AND ta_version_no = 2 AND ta_type = 'L'"}}});
}

// Sets the four values and nothing else. The type and the object key need no value here, because
// InsertAll writes Y and its own negative numbers.
DisabledLoadTypeMappingsTableRow Mapping(int32_t v1, int32_t v2, int32_t v3, int32_t v4)
{
    DisabledLoadTypeMappingsTableRow mapping;
    mapping.ta_val_1.SetValue(v1);
    mapping.ta_val_2.SetValue(v2);
    mapping.ta_val_3.SetValue(v3);
    mapping.ta_val_4.SetValue(v4);
    return mapping;
}

TEST(UsersAndTargetsGolden, DisabledLoadTypeMappingsTable)
{
    // The column order puts the type before the object key; Oracle and Teradata repeat this whole
    // target for each mapping.
    const std::wstring target =
        L"meta.qx_table_attributes (ta_type, ta_obj_key, ta_val_1, ta_val_2, ta_val_3, ta_val_4)";
    // The mappings of one call get the object keys -1, -2 and so on by position, so the keys start
    // again at -1 with each call.
    const auto insertTwo = [](IDisabledLoadTypeMappingsTable& t) {
        t.InsertAll({Mapping(1, 2, 3, -4), Mapping(5, 6, 7, 8)});
    };
    // Only the second mapping has the NULL. That shows that the values of all mappings are read
    // before anything is sent, not row by row.
    DisabledLoadTypeMappingsTableRow withNull = Mapping(5, 6, 7, 8);
    withNull.ta_val_3.SetNull();
    // The same two mappings take four forms. DB2 joins selects from its one-row table with UNION
    // ALL, Oracle's INSERT ALL ends with the select it requires, SQL Server lists the rows after
    // one VALUES, and Teradata sends two inserts as one request, parted by a semicolon.
    ExpectGoldenTexts<IDisabledLoadTypeMappingsTable>(
        QX_CREATE(DisabledLoadTypeMappingsTable),
        {
            {"InsertAll of one mapping",
             DatabaseType::Db2,
             [](IDisabledLoadTypeMappingsTable& t) { t.InsertAll({Mapping(1, 2, 3, -4)}); },
             {L"INSERT INTO " + target + L" SELECT 'Y', -1, 1, 2, 3, -4 FROM SYSIBM.SYSDUMMY1"}},
            {"InsertAll",
             DatabaseType::Db2,
             insertTwo,
             {L"INSERT INTO " + target +
              L" SELECT 'Y', -1, 1, 2, 3, -4 FROM SYSIBM.SYSDUMMY1 UNION ALL SELECT 'Y', -2, 5, 6, 7, 8 FROM "
              L"SYSIBM.SYSDUMMY1"}},
            {"InsertAll",
             DatabaseType::Oracle,
             insertTwo,
             {L"INSERT ALL INTO " + target + L" VALUES ('Y', -1, 1, 2, 3, -4) INTO " + target +
              L" VALUES ('Y', -2, 5, 6, 7, 8) SELECT 1 FROM DUAL"}},
            {"InsertAll",
             DatabaseType::SqlServer,
             insertTwo,
             {L"INSERT INTO " + target + L" VALUES ('Y', -1, 1, 2, 3, -4), ('Y', -2, 5, 6, 7, 8)"}},
            {"InsertAll",
             DatabaseType::Teradata,
             insertTwo,
             {L"INSERT INTO " + target + L" VALUES ('Y', -1, 1, 2, 3, -4);INSERT INTO " + target +
              L" VALUES ('Y', -2, 5, 6, 7, 8)"}},
            {"InsertAll of no mapping sends nothing",
             kEveryDatabase,
             [](IDisabledLoadTypeMappingsTable& t) { t.InsertAll({}); },
             {}},
            {"InsertAll with a NULL value sends nothing",
             kEveryDatabase,
             [withNull](IDisabledLoadTypeMappingsTable& t) {
                 // The first mapping is complete, yet nothing of it reaches the statement.
                 EXPECT_THROW(t.InsertAll({Mapping(1, 2, 3, 4), withNull}), std::logic_error);
             },
             {}},
        });
}

// Replacing the set is one change: the delete and the insert commit
// together or not at all; an insert the database reports as adding nothing
// is an error.
TEST(UsersAndTargetsGolden, DisabledLoadTypeMappingsAreReplacedInOneTransaction)
{
    // Uses a Recorded object instead of a golden case, because the transactions on the connection
    // have to be checked besides the texts.
    Recorded<IDisabledLoadTypeMappingsTable> replaced(DatabaseType::SqlServer,
                                                      QX_CREATE(DisabledLoadTypeMappingsTable));
    replaced.table->ReplaceAll({Mapping(1, 2, 3, 4)});
    // The delete takes the rows of type Y with a negative object key, which is how InsertAll
    // writes them. It has to run first, since the insert uses -1 again.
    EXPECT_EQ(replaced.statement->executed,
              (std::vector<std::wstring> {
                  L"DELETE FROM meta.qx_table_attributes WHERE ta_type = 'Y' AND ta_obj_key < 0;",
                  L"INSERT INTO meta.qx_table_attributes (ta_type, ta_obj_key, ta_val_1, ta_val_2, ta_val_3, "
                  L"ta_val_4) VALUES ('Y', -1, 1, 2, 3, 4);"}));
    EXPECT_EQ(replaced.factory.connection->transactions, (std::vector<std::wstring> {L"Begin", L"Commit"}));

    Recorded<IDisabledLoadTypeMappingsTable> failed(DatabaseType::SqlServer, QX_CREATE(DisabledLoadTypeMappingsTable));
    // The delete succeeds and the insert reports no data, so the error comes when the old set has
    // already been deleted inside the transaction.
    failed.statement->executeResults = {Rdbms::StatementResult::Success, Rdbms::StatementResult::NoData};
    try {
        failed.table->ReplaceAll({Mapping(1, 2, 3, 4)});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Can't add disabled load type mappings");
    }
    // The rollback brings the deleted mappings back, so the caller is left with the old set and
    // not with none.
    EXPECT_EQ(failed.factory.connection->transactions, (std::vector<std::wstring> {L"Begin", L"Rollback"}));
}

// An absent argument leaves its column NULL, which the cases below need to tell a NULL from an
// empty text and to leave out the key.
ApplicationObjectTableRow ApplicationObject(std::optional<int32_t> key, std::optional<std::wstring> object,
                                            std::optional<std::wstring> action)
{
    ApplicationObjectTableRow row;
    if (key)
        row.ao_app_key.SetValue(*key);
    if (object)
        Rdbms::AssignWString(row.ao_object, *object);
    if (action)
        Rdbms::AssignWString(row.ao_action, *action);
    return row;
}

TEST(UsersAndTargetsGolden, ApplicationObjectTable)
{
    const std::wstring insert = L"INSERT INTO meta.qx_app_obj(ao_app_key, ao_object, ao_action) ";
    // The three rows cover a full row, a NULL action, and a NULL object with an empty action. A
    // NULL text and an empty one are both written as '', so the difference is lost in the table.
    const auto insertThree = [](IApplicationObjectTable& t) {
        t.Insert({ApplicationObject(12, L"Load_customer", L"Create"), ApplicationObject(-3, L"Shop's", std::nullopt),
                  ApplicationObject(0, std::nullopt, L"")});
    };
    const std::wstring first = L"12, 'Load_customer', 'Create'";
    const std::wstring second = L"-3, 'Shop''s', ''";
    const std::wstring third = L"0, '', ''";
    // DB2 uses the select form for a single row too. Oracle and Teradata name the table once for
    // each row, while DB2 and SQL Server name it once and join the rows with UNION ALL.
    ExpectGoldenTexts<IApplicationObjectTable>(
        QX_CREATE(ApplicationObjectTable),
        {
            {"Insert of one row",
             DatabaseType::Db2,
             [](IApplicationObjectTable& t) { t.Insert({ApplicationObject(12, L"Load_customer", L"Create")}); },
             {insert + L"SELECT " + first + L" FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Db2,
             insertThree,
             {insert + L"SELECT " + first + L" FROM SYSIBM.SYSDUMMY1 UNION ALL SELECT " + second +
              L" FROM SYSIBM.SYSDUMMY1 UNION ALL SELECT " + third + L" FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::SqlServer,
             insertThree,
             {insert + L"SELECT " + first + L" UNION ALL SELECT " + second + L" UNION ALL SELECT " + third}},
            {"Insert",
             DatabaseType::Oracle,
             insertThree,
             {L"INSERT ALL INTO meta.qx_app_obj(ao_app_key, ao_object, ao_action) VALUES (" + first +
              L") INTO meta.qx_app_obj(ao_app_key, ao_object, ao_action) VALUES (" + second +
              L") INTO meta.qx_app_obj(ao_app_key, ao_object, ao_action) VALUES (" + third + L") SELECT 1 FROM DUAL"}},
            {"Insert",
             DatabaseType::Teradata,
             insertThree,
             {insert + L"VALUES (" + first + L");" + insert + L"VALUES (" + second + L");" + insert + L"VALUES (" +
              third + L")"}},
            {"Insert of no row sends nothing", kEveryDatabase, [](IApplicationObjectTable& t) { t.Insert({}); }, {}},
            {"Insert with a NULL key sends nothing",
             kEveryDatabase,
             [](IApplicationObjectTable& t) {
                 // The key is the one column that may not be NULL. The bad row comes second, and
                 // the good one before it is not sent either.
                 EXPECT_THROW(t.Insert({ApplicationObject(1, L"a", L"b"), ApplicationObject(std::nullopt, L"a", L"b")}),
                              std::logic_error);
             },
             {}},
        });

    // Success without an added row counts as a failure here: the insert reports no data, and the
    // caller gets an exception instead of a silent loss.
    Recorded<IApplicationObjectTable> nothingAdded(DatabaseType::SqlServer, QX_CREATE(ApplicationObjectTable));
    nothingAdded.statement->executeResults = {Rdbms::StatementResult::NoData};
    EXPECT_THROW(nothingAdded.table->Insert({ApplicationObject(1, L"a", L"b")}), std::runtime_error);
}

// The working directory is set before the database but written after it, as the text follows the
// table's columns. It is empty and still written, since only an absent setting is left out.
int32_t InsertTarget(IDbcTargetTable& t)
{
    IDbcTargetTable::OptionalColumns settings;
    settings.dt_work_dir = L"";
    settings.dt_database = L"d'b";
    return t.Insert(7, L"Shop's", settings);
}

TEST(UsersAndTargetsGolden, DbcTargetTable)
{
    // The optional settings stand after the connection key and the name; settings that were not
    // given have neither a column nor a value in the insert.
    const std::wstring columns = L"dt_connect_key, dt_name, dt_database, dt_work_dir) ";
    const std::wstring values = L"7, 'Shop''s', 'd''b', '')";
    // Teradata: the key of the connection's targets of that name that was
    // not there before the insert.
    const std::wstring alikeTargets =
        L"SELECT dt_target_key FROM meta.qx_dbc_connect INNER JOIN meta.qx_dbc_target ON dt_connect_key = "
        L"dc_obj_key AND UPPER(dt_name) = UPPER('Shop''s') WHERE dc_obj_key = 7";
    // The Teradata search joins the connection to its targets and compares the name without regard
    // to case, but the lock names the target table, which is the one the insert changes. Its key
    // is not compared, because the only scripted row answers the first read.
    ExpectGoldenTexts<IDbcTargetTable>(
        QX_CREATE(DbcTargetTable),
        {
            {"Insert without optional settings",
             DatabaseType::Db2,
             [](IDbcTargetTable& t) { EXPECT_EQ(t.Insert(7, L"ABC", {}), 42); },
             {L"INSERT INTO meta.qx_dbc_target (dt_connect_key, dt_name) VALUES (7, 'ABC')",
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::SqlServer,
             [](IDbcTargetTable& t) { EXPECT_EQ(InsertTarget(t), 42); },
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_dbc_target (" + columns +
                                L"OUTPUT INSERTED.dt_target_key INTO @QxNewKey VALUES (" + values)}},
            {"Insert",
             DatabaseType::Oracle,
             [](IDbcTargetTable& t) { EXPECT_EQ(InsertTarget(t), 42); },
             {L"INSERT INTO meta.qx_dbc_target (dt_target_key, " + columns + L"VALUES (qx_dbc_target_seq.nextval, " +
                  values,
              L"SELECT qx_dbc_target_seq.currval FROM dual"}},
            {"Insert",
             DatabaseType::Teradata,
             [](IDbcTargetTable& t) { InsertTarget(t); },
             {L"LOCKING TABLE meta.qx_dbc_target FOR WRITE " + alikeTargets,
              L"INSERT INTO meta.qx_dbc_target (dt_target_key, " + columns + L"VALUES (NULL, " + values, alikeTargets}},
            {"Update without settings runs nothing", kEveryDatabase, [](IDbcTargetTable& t) { t.Update(-1, {}); }, {}},
            {"Update",
             kEveryDatabase,
             [](IDbcTargetTable& t) {
                 // The schema is set second and written first, in table order. The empty schema is
                 // written as '', which clears the column, whereas an absent one would leave it as
                 // it is.
                 IDbcTargetTable::OptionalColumns settings;
                 settings.dt_tgt_attributes = L"a'b";
                 settings.dt_schema = L"";
                 t.Update(-1, settings);
             },
             {L"UPDATE meta.qx_dbc_target SET dt_schema = '', dt_tgt_attributes = 'a''b' WHERE dt_target_key = -1"}},
            {"Rename matches the old name case-blind",
             kEveryDatabase,
             [](IDbcTargetTable& t) { t.Rename(7, L"o'ld", L"N'ew"); },
             {L"UPDATE meta.qx_dbc_target SET dt_name = 'N''ew' WHERE dt_connect_key = 7 AND UPPER(dt_name) = "
              L"UPPER('o''ld')"}},
        });
}

TEST(UsersAndTargetsGolden, MetaTabColsStatements)
{
    // The twelve column tables that a search by column name covers. A new column table has to be
    // added here as well as in the class.
    const std::wstring tables = L"('QX_AGG_COL','QX_DIM_COL','QX_EXPORT_COL','QX_FACT_COL','QX_JOIN_COL',"
                                L"'QX_LOAD_COL','QX_NORMAL_COL','QX_ODS_COL','QX_RETRO_COL','QX_SOURCE_MAPPING_COL',"
                                L"'QX_STAGE_COL','QX_VIEW_COL')";
    // The column name x does not appear in any expected text: the query reads the columns of all
    // the tables, and the name is compared after the fetch. Object type 12 leads to QX_DIM_COL.
    const auto both = [](IMetaTabCols& t) {
        t.GetObjectTypesByColumnName(L"x");
        t.GetColumnNamesByObjectType(12);
    };
    // The schema prefix is "meta.": DB2 filters on it in capitals, Teradata
    // as it is.
    ExpectGoldenTexts<IMetaTabCols>(
        QX_CREATE(MetaTabCols),
        {
            {"both",
             DatabaseType::Db2,
             both,
             {L"SELECT TABNAME, COLNAME FROM SYSCAT.COLUMNS WHERE TABSCHEMA = 'META' AND TABNAME IN " + tables +
                  L" ORDER BY COLNAME",
              L"SELECT TABNAME, COLNAME FROM SYSCAT.COLUMNS WHERE TABSCHEMA = 'META' AND TABNAME = 'QX_DIM_COL' "
              L"ORDER BY COLNAME"}},
            {"both",
             DatabaseType::Oracle,
             both,
             {L"SELECT TABLE_NAME, COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME IN " + tables +
                  L" ORDER BY COLUMN_NAME",
              L"SELECT TABLE_NAME, COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'QX_DIM_COL' ORDER BY "
              L"COLUMN_NAME"}},
            {"both",
             DatabaseType::SqlServer,
             both,
             {L"SELECT TABLE_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME IN " + tables +
                  L" ORDER BY COLUMN_NAME",
              L"SELECT TABLE_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = N'QX_DIM_COL' "
              L"ORDER BY COLUMN_NAME"}},
            {"both",
             DatabaseType::Teradata,
             [](IMetaTabCols& t) {
                 // Object type 69 is used here in place of 12 and leads to QX_SOURCE_MAPPING_COL,
                 // which covers another entry of the map. The schema is the prefix without its
                 // dot.
                 t.GetObjectTypesByColumnName(L"x");
                 t.GetColumnNamesByObjectType(69);
             },
             {L"SELECT TableName, ColumnName FROM DBC.Columns WHERE DatabaseName = 'meta' AND TableName IN " + tables +
                  L" ORDER BY ColumnName",
              L"SELECT TableName, ColumnName FROM DBC.Columns WHERE DatabaseName = 'meta' AND TableName = "
              L"'QX_SOURCE_MAPPING_COL' ORDER BY ColumnName"}},
        });
}

// The column name is compared case-blind; each matching column table adds
// its object types in the map's order, and a table outside the map nothing.
TEST(UsersAndTargetsGolden, MetaTabColsMatchesColumnsCaseBlind)
{
    // The first two rows match although the table name or the column name differs in case.
    // QX_OTHER has the right column but no object type, and DC_NAMES is longer than the name asked
    // for, so neither adds anything.
    Recorded<IMetaTabCols> recorded(DatabaseType::Oracle, QX_CREATE(MetaTabCols),
                                    {{L"qx_dim_col", L"DC_NAME"},
                                     {L"QX_FACT_COL", L"dc_name"},
                                     {L"QX_OTHER", L"DC_NAME"},
                                     {L"QX_NORMAL_COL", L"DC_NAMES"}});
    // Two matching tables give four object types, so one table can stand for several. The order is
    // part of the result and is compared too.
    EXPECT_EQ(recorded.table->GetObjectTypesByColumnName(L"Dc_Name"), (std::vector<int32_t> {6, 12, 5, 2}));

    // New rows answer the second query, for object type 27. The names come back in the letter case
    // the catalogue holds, not in capitals.
    recorded.statement->rows = {{L"QX_NORMAL_COL", L"nc_Key"}, {L"QX_NORMAL_COL", L"NC_NAME"}};
    EXPECT_EQ(recorded.table->GetColumnNamesByObjectType(27), (std::vector<std::wstring> {L"nc_Key", L"NC_NAME"}));

    EXPECT_THROW(recorded.table->GetColumnNamesByObjectType(1), std::logic_error);
    // The two texts are those of the earlier calls; object type 1 is refused before a query is
    // made.
    EXPECT_EQ(recorded.statement->executed.size(), 2u) << "an object type without column table asks nothing";
}

// Without a schema prefix DB2 and Teradata cannot name the schema to search.
TEST(UsersAndTargetsGolden, MetaTabColsNeedsASchemaOnDb2AndTeradata)
{
    for (int32_t type : {DatabaseType::Db2, DatabaseType::Teradata}) {
        // The recording factory has "meta." as its fixed prefix, so the empty prefix needs a
        // repository and a table made by hand. The repository comes first because the table takes
        // its address.
        const FakeRepository repository(type, L"", L";");
        auto statement = std::make_shared<RecordingStatement>();
        std::unique_ptr<IMetaTabCols> table;
        if (type == DatabaseType::Db2)
            table = std::make_unique<MetaTabColsDb2>(&repository, statement);
        else
            table = std::make_unique<MetaTabColsTeradata>(&repository, statement);
        // Both look-ups have to refuse with the same exception, and before anything is executed. A
        // query with an empty schema name would find no columns and look like a valid empty
        // answer.
        EXPECT_THROW(table->GetObjectTypesByColumnName(L"x"), std::out_of_range);
        EXPECT_THROW(table->GetColumnNamesByObjectType(6), std::out_of_range);
        EXPECT_TRUE(statement->executed.empty());
    }
}

// Documents travel as bound parameters, never in the text; types compare
// case-blind in look-ups, updates and deletes alike; the version copy is
// rewritten only under its own version number.
TEST(UsersAndTargetsGolden, AttributeDocuments)
{
    // The document holds double quotes and an apostrophe, which would have to be escaped in a
    // literal. As a parameter it has to arrive unchanged.
    const std::wstring document = L"{\"name\": \"O'Neil\"}";
    // The scripted row waits through the insert, the update and the delete, which fetch nothing,
    // and answers the look-up at the end.
    Recorded<IObjectAttributesTable> objects(DatabaseType::Oracle, QX_CREATE(ObjectAttributesTable),
                                             {{7, L"ConnectionProperties", document}});
    // The type is written into the text as a literal, so its apostrophe is doubled there, while
    // the document is just a question mark.
    objects.table->Insert(7, L"Connection'Properties", document);
    EXPECT_TRUE(objects.table->Update(-7, L"connectionproperties", document));
    EXPECT_TRUE(objects.table->Delete(7, L"x"));
    const std::optional<ObjectAttributesTableRow> found =
        objects.table->GetByObjectKeyAndType(7, L"ConnectionProperties");
    // The assertion ends the test if no row was found, so that the next line does not read an
    // empty optional.
    ASSERT_TRUE(found);
    EXPECT_EQ(Rdbms::ToWString(found->oat_att_values_json), document);
    EXPECT_EQ(objects.statement->executed,
              (std::vector<std::wstring> {
                  L"INSERT INTO meta.qx_object_attributes (oat_obj_key, oat_att_type, oat_att_values_json) VALUES (7, "
                  L"'Connection''Properties', ?)",
                  L"UPDATE meta.qx_object_attributes SET oat_att_values_json = ? WHERE oat_obj_key = -7 AND "
                  L"UPPER(oat_att_type) = UPPER('connectionproperties')",
                  L"DELETE FROM meta.qx_object_attributes WHERE oat_obj_key = 7 AND UPPER(oat_att_type) = UPPER('x')",
                  L"SELECT oat_obj_key, oat_att_type, oat_att_values_json FROM meta.qx_object_attributes WHERE "
                  L"oat_obj_key = 7 AND UPPER(oat_att_type) = UPPER('ConnectionProperties')"}));
    // One list is recorded for each execution, in order. The delete and the select have empty
    // lists, which shows that the document of the update did not stay bound.
    EXPECT_EQ(objects.statement->executedParameters,
              (std::vector<std::vector<std::wstring>> {{document}, {document}, {}, {}}));

    Recorded<IColumnAttributesTable> columns(DatabaseType::SqlServer, QX_CREATE(ColumnAttributesTable));
    columns.table->Insert(7, -2, L"t", document);
    // Set after the insert, so that the two results of no data answer the update and the delete.
    columns.statement->executeResults = {Rdbms::StatementResult::NoData, Rdbms::StatementResult::NoData};
    // No matching row is reported as false and not as an error, so a caller can go on to insert.
    // The type T is sent as given; UPPER on both sides lets it match the stored t.
    EXPECT_FALSE(columns.table->Update(7, -2, L"T", document));
    EXPECT_FALSE(columns.table->Delete(7, -2, L"T"));
    // Update and delete share this condition, with the object key, the column key and the type.
    // The terminator is part of it because this runs on SQL Server, while the Oracle texts above
    // have none.
    const std::wstring column = L"ca_obj_key = 7 AND ca_col_key = -2 AND UPPER(ca_att_type) = UPPER('T');";
    EXPECT_EQ(columns.statement->executed,
              (std::vector<std::wstring> {
                  L"INSERT INTO meta.qx_column_attributes (ca_obj_key, ca_col_key, ca_att_type, ca_att_values_json) "
                  L"VALUES (7, -2, 't', ?);",
                  L"UPDATE meta.qx_column_attributes SET ca_att_values_json = ? WHERE " + column,
                  L"DELETE FROM meta.qx_column_attributes WHERE " + column}));
    EXPECT_EQ(columns.statement->executedParameters[1], std::vector<std::wstring> {document});

    Recorded<IObjectAttributesVTable> versions(DatabaseType::Db2, QX_CREATE(ObjectAttributesVTable));
    // The one scripted result answers the update; the list after it runs as a success and finds no
    // rows.
    versions.statement->executeResults = {Rdbms::StatementResult::NoData};
    EXPECT_FALSE(versions.table->Update(7, 3, L"t'", document));
    // The list has no condition on the version, so it reads the rows of every version of that
    // object and type. The version number is selected first, to tell them apart.
    versions.table->ListByObjectKeyAndType(7, L"t");
    EXPECT_EQ(versions.statement->executed,
              (std::vector<std::wstring> {
                  L"UPDATE meta.qx_object_attributes_v SET oat_att_values_json = ? WHERE oat_obj_key = 7 AND "
                  L"oat_version_no = 3 AND UPPER(oat_att_type) = UPPER('t''');",
                  L"SELECT oat_version_no, oat_obj_key, oat_att_type, oat_att_values_json FROM "
                  L"meta.qx_object_attributes_v WHERE oat_obj_key = 7 AND UPPER(oat_att_type) = UPPER('t');"}));
    EXPECT_EQ(versions.statement->executedParameters[0], std::vector<std::wstring> {document});
}

}  // namespace
}  // namespace Quorix::Dao::Testing
