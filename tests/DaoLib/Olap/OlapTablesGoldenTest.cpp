// The SQL texts of the procedure, OLAP and cube tables where the databases
// differ or a value's form can break the statement, and the class the
// factory builds for each kind on each repository type.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Olap/CubeDbTable.h"
#include "DaoLib/Olap/CubeDimTable.h"
#include "DaoLib/Olap/CubeHieTable.h"
#include "DaoLib/Olap/CubeTabTable.h"
#include "DaoLib/Olap/OlapCubeActTable.h"
#include "DaoLib/Olap/OlapCubeDimTable.h"
#include "DaoLib/Olap/OlapDbTable.h"
#include "DaoLib/Olap/OlapDimAttTable.h"
#include "DaoLib/Olap/OlapDimHieTable.h"
#include "DaoLib/Olap/OlapMgpMeaTable.h"
#include "DaoLib/Olap/OlapMgpTable.h"
#include "DaoLib/Olap/ProHeaderTable.h"
#include "DaoLib/Olap/ProLineTable.h"
#include "tests/DaoLib/ClassesBuilt.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// The 25 header columns in one fixed order, shared by the full-row insert, the version copy and
// the reads below. The values in those expected texts are matched to this list by position, so a
// column added or moved here must be added or moved in the VALUES list of the full-row test as
// well.
const std::wstring kHeaderColumns =
    L"ph_obj_key, ph_name, ph_purpose, ph_type, ph_user_key, ph_created, ph_updated, ph_compiled, ph_author, "
    L"ph_status, ph_lock_ind, ph_qxl_ind, ph_doc_1, ph_doc_2, ph_doc_3, ph_checkout_by, ph_checkout_till, "
    L"ph_checkout_reason, ph_modified, ph_created_by, ph_last_modify_by, ph_modify_history, ph_template_type, "
    L"ph_template_key, ph_connect_key";

// The creation stamp is the database's own current time, written as an expression rather than a
// value from the client. A backdated header gets an update stamp earlier than its creation stamp:
// one day earlier on SQL Server, DB2 and Oracle, one second earlier on Teradata. Without
// backdating the update stamp is NULL, and the compile stamp is NULL either way. DB2 gets its NULL
// cast to TIMESTAMP.
TEST(OlapTablesGolden, ProcedureHeaderInsertStampsWithEachDatabasesClock)
{
    // The expectation runs inside the lambda, so the result of Insert is checked on each database
    // along with the text. The key -2 at the end also shows that a negative connection key is
    // written as it is.
    auto backdated = [](IProHeaderTable& t) {
        EXPECT_TRUE(t.Insert(7, L"Owner's", L"why", L"P", L"me", L"new", true, -2));
    };
    // The part of the statement that is the same on the four databases, up to the value for
    // ph_user_key. That value is 0 although no argument supplies it. Each case adds the table name
    // in front and the values from ph_created onward behind. The doubled quote in 'Owner''s' keeps
    // the name from ending its literal early.
    const std::wstring columns = L" (ph_obj_key, ph_name, ph_purpose, ph_type, ph_user_key, ph_created, ph_updated, "
                                 L"ph_compiled, ph_author, ph_status, ph_connect_key) VALUES (7, 'Owner''s', 'why', "
                                 L"'P', 0, ";
    ExpectGoldenTexts<IProHeaderTable>(
        QX_CREATE(ProHeaderTable),
        {
            {"Insert backdated",
             DatabaseType::SqlServer,
             backdated,
             {L"INSERT INTO meta.qx_pro_header" + columns + L"GETDATE(), GETDATE() - 1, NULL, 'me', 'new', -2)"}},
            {"Insert backdated",
             DatabaseType::Db2,
             backdated,
             {L"INSERT INTO meta.qx_pro_header" + columns +
              L"CURRENT TIMESTAMP, CURRENT TIMESTAMP - 1 DAY, CAST(NULL AS TIMESTAMP), 'me', 'new', -2)"}},
            {"Insert backdated",
             DatabaseType::Teradata,
             backdated,
             {L"INSERT INTO meta.qx_zt_pro_header" + columns +
              L"CURRENT_TIMESTAMP, CURRENT_TIMESTAMP - INTERVAL '1' SECOND, NULL, 'me', 'new', -2)"}},
            {"Insert backdated",
             DatabaseType::Oracle,
             backdated,
             {L"INSERT INTO meta.qx_pro_header" + columns + L"SYSDATE, SYSDATE - 1, NULL, 'me', 'new', -2)"}},
            {"Insert not backdated",
             DatabaseType::Db2,
             [](IProHeaderTable& t) { t.Insert(7, L"Owner's", L"why", L"P", L"me", L"new", false, -2); },
             {L"INSERT INTO meta.qx_pro_header" + columns +
              L"CURRENT TIMESTAMP, CAST(NULL AS TIMESTAMP), CAST(NULL AS TIMESTAMP), 'me', 'new', -2)"}},
        });
}

// Fields left unset appear in three forms: texts as '', the template key as 0 and timestamps as
// NULL. Only the timestamps need a form per database, so the rest of the row is written once for
// all four.
TEST(OlapTablesGolden, ProcedureHeaderFullRowWritesTimestampsInEachDatabasesFormAndAbsentOnesAsNull)
{
    ProHeaderValues values;
    values.ph_obj_key = 7;
    values.ph_name = L"Owner's";
    values.ph_type = L"P";
    values.ph_user_key = 3;
    // The last member counts nanoseconds, and its digits show that the fraction is cut, not
    // rounded. From 123456789, DB2 keeps seven digits, .1234567, where rounding would give
    // .1234568. SQL Server and Teradata keep three, .123, and Oracle's TO_DATE form has no
    // fraction at all.
    values.ph_created = Rdbms::TIMESTAMP_STRUCT {2024, 1, 2, 3, 4, 5, 123456789};
    values.ph_checkout_by = -1;
    // A fraction of 5 nanoseconds lies below the precision of each form, so it must come out as
    // zeros of full width: .0000000 on DB2 and .000 on SQL Server and Teradata. Writing the number
    // without padding would turn it into .5, half a second. The last second of the year would also
    // expose any rounding up, which would carry into the next year.
    values.ph_checkout_till = Rdbms::TIMESTAMP_STRUCT {2024, 12, 31, 23, 59, 59, 5};
    values.ph_modify_history = L"it's";
    values.ph_connect_key = 9;
    auto insert = [values](IProHeaderTable& t) { t.InsertFullRow(values); };
    // created, updated, compiled, the check-out end
    auto statement = [](std::wstring_view table, std::wstring_view created, std::wstring_view null,
                        std::wstring_view checkoutTill) {
        return L"INSERT INTO meta." + std::wstring(table) + L" (" + kHeaderColumns +
            L") VALUES (7, 'Owner''s', '', 'P', 3, " + std::wstring(created) + L", " + std::wstring(null) + L", " +
            std::wstring(null) + L", '', '', '', '', '', '', '', -1, " + std::wstring(checkoutTill) +
            L", '', '', '', '', 'it''s', '', 0, 9)";
    };
    ExpectGoldenTexts<IProHeaderTable>(
        QX_CREATE(ProHeaderTable),
        {
            {"InsertFullRow",
             DatabaseType::Db2,
             insert,
             {statement(L"qx_pro_header", L"'2024-01-02 03:04:05.1234567'", L"CAST(NULL AS TIMESTAMP)",
                        L"'2024-12-31 23:59:59.0000000'")}},
            {"InsertFullRow",
             DatabaseType::SqlServer,
             insert,
             {statement(L"qx_pro_header", L"'2024-01-02T03:04:05.123'", L"NULL", L"'2024-12-31T23:59:59.000'")}},
            {"InsertFullRow",
             DatabaseType::Teradata,
             insert,
             {statement(L"qx_zt_pro_header", L"'2024-01-02 03:04:05.123'", L"NULL", L"'2024-12-31 23:59:59.000'")}},
            {"InsertFullRow",
             DatabaseType::Oracle,
             insert,
             {statement(L"qx_pro_header", L"TO_DATE('2024-01-02 03:04:05', 'yyyy-mm-dd hh24:mi:ss')", L"NULL",
                        L"TO_DATE('2024-12-31 23:59:59', 'yyyy-mm-dd hh24:mi:ss')")}},
        });
}

// A Teradata repository takes new headers and both stamps in
// qx_zt_pro_header; every other operation names qx_pro_header there too.
TEST(OlapTablesGolden, ProcedureHeadersOfTeradataAreWrittenToTheirOwnTableOnly)
{
    // The version copy names the same column list as target and as source, with the version number
    // in front of both, so 3 lands in ph_version_no and each other column in its namesake. The
    // name is compared with UPPER on both sides, and the listing sorts by UPPER(ph_name), so
    // letter case affects neither. Passing nullptr to the two stamps means the caller does not
    // want the statement text back.
    ExpectGoldenTexts<IProHeaderTable>(
        QX_CREATE(ProHeaderTable),
        {
            {"MarkCompiled",
             DatabaseType::Teradata,
             [](IProHeaderTable& t) { t.MarkCompiled(7, nullptr); },
             {L"UPDATE meta.qx_zt_pro_header SET ph_compiled = CURRENT_TIMESTAMP WHERE ph_obj_key = 7"}},
            {"MarkUpdated",
             DatabaseType::Teradata,
             [](IProHeaderTable& t) { t.MarkUpdated(7, nullptr); },
             {L"UPDATE meta.qx_zt_pro_header SET ph_updated = CURRENT_TIMESTAMP WHERE ph_obj_key = 7"}},
            {"CopyToVersion",
             DatabaseType::Teradata,
             [](IProHeaderTable& t) { t.CopyToVersion(3, -7); },
             {L"INSERT INTO meta.qx_pro_header_v (ph_version_no, " + kHeaderColumns + L") SELECT 3, " + kHeaderColumns +
              L" FROM meta.qx_pro_header WHERE ph_obj_key = -7"}},
            {"GetByName",
             DatabaseType::Teradata,
             [](IProHeaderTable& t) { t.GetByName(L"Owner's"); },
             {L"SELECT " + kHeaderColumns + L" FROM meta.qx_pro_header WHERE UPPER(ph_name) = UPPER('Owner''s')"}},
            {"ListOrderedByName",
             DatabaseType::Teradata,
             [](IProHeaderTable& t) { t.ListOrderedByName(); },
             {L"SELECT " + kHeaderColumns + L" FROM meta.qx_pro_header ORDER BY UPPER(ph_name)"}},
            {"UpdateConnectKey",
             DatabaseType::Teradata,
             [](IProHeaderTable& t) { t.UpdateConnectKey(7, -1); },
             {L"UPDATE meta.qx_pro_header SET ph_connect_key = -1 WHERE ph_obj_key = 7"}},
            {"DeleteByKey",
             DatabaseType::Teradata,
             [](IProHeaderTable& t) { t.DeleteByKey(7); },
             {L"DELETE FROM meta.qx_pro_header WHERE ph_obj_key = 7"}},
        });
}

TEST(OlapTablesGolden, ProcedureHeadersByTypeTakeTheFirstCharacterQuoted)
{
    // Only the type's first character reaches the statement: PROC is sent as 'P'. The cut has to
    // come before the quoting. The second case starts with a quote, which becomes '''', a complete
    // literal holding one quote; doubling first and cutting afterwards would leave a lone quote
    // and an open literal. An empty type has no first character, so the call throws
    // std::out_of_range before any statement is sent, which the empty list of expected texts
    // checks.
    const std::wstring select = L"SELECT " + kHeaderColumns + L" FROM meta.qx_pro_header WHERE UPPER(ph_type) = ";
    ExpectGoldenTexts<IProHeaderTable>(
        QX_CREATE(ProHeaderTable),
        {
            {"ListByType",
             DatabaseType::Oracle,
             [](IProHeaderTable& t) { t.ListByType(L"PROC"); },
             {select + L"UPPER('P')"}},
            {"ListByType of a quote",
             DatabaseType::Oracle,
             [](IProHeaderTable& t) { t.ListByType(L"'; DROP"); },
             {select + L"UPPER('''')"}},
            {"ListByType of no type sends nothing",
             DatabaseType::Oracle,
             [](IProHeaderTable& t) { EXPECT_THROW(t.ListByType(L""), std::out_of_range); },
             {}},
        });
}

TEST(OlapTablesGolden, ProcedureHeaderStampsHandBackTheStatementSent)
{
    // One type whose statements end in a semicolon and one whose statements do not, so that the
    // text handed back is checked together with its ending.
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Oracle}) {
        RecordingFactory factory(type);
        auto statement = std::make_shared<RecordingStatement>();
        std::shared_ptr<IProHeaderTable> headers = factory.CreateProHeaderTable(statement);
        // Filled beforehand to show that the call replaces the old content instead of appending to
        // it or leaving it.
        std::wstring sent = L"stale";
        headers->MarkCompiled(5, &sent);
        // Leaves out the second argument, so a caller who does not need the text can omit it; the
        // statement must be sent all the same.
        headers->MarkUpdated(6);
        const std::wstring now = type == DatabaseType::Oracle ? L"SYSDATE" : L"GETDATE()";
        // SQL Server's statement carries a closing semicolon and Oracle's does not. This test
        // compares the recorded strings directly, so the ending has to be spelled out here, unlike
        // in the golden cases above.
        const std::wstring terminator = type == DatabaseType::Oracle ? L"" : L";";
        EXPECT_EQ(sent, L"UPDATE meta.qx_pro_header SET ph_compiled = " + now + L" WHERE ph_obj_key = 5" + terminator);
        // The first recorded statement is compared with the string handed back, so the two must
        // agree to the last character, terminator included. The vector also fixes the number and
        // order of the statements: one for each stamp, with nothing sent in between.
        EXPECT_EQ(
            statement->executed,
            (std::vector<std::wstring> {
                sent, L"UPDATE meta.qx_pro_header SET ph_updated = " + now + L" WHERE ph_obj_key = 6" + terminator}));
    }
}

TEST(OlapTablesGolden, ProcedureLinesOfTeradataLiveInTheirOwnTables)
{
    auto copy = [](IProLineTable& t) { t.CopyToVersion(2, 7); };
    auto read = [](IProLineTable& t) { t.GetByObjectKey(-7); };
    auto update = [](IProLineTable& t) { EXPECT_TRUE(t.UpdateLine(7, 1, L"it's")); };
    const std::wstring columns = L"pl_obj_key, pl_line_no, pl_line";
    std::vector<GoldenCase<IProLineTable>> cases;
    // The version copy reads and writes the same two tables on these three databases, so one
    // expected text serves them all.
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Oracle}) {
        cases.push_back({"CopyToVersion",
                         type,
                         copy,
                         {L"INSERT INTO meta.qx_pro_line_v (pl_version_no, " + columns + L") SELECT 2, " + columns +
                          L" FROM meta.qx_pro_line WHERE pl_obj_key = 7"}});
    }
    // On Teradata both the source and the version table change their names. This differs from the
    // procedure headers, whose version copy keeps to qx_pro_header and qx_pro_header_v on Teradata
    // too, so the rule for one table cannot be carried over to the other.
    cases.push_back({"CopyToVersion",
                     DatabaseType::Teradata,
                     copy,
                     {L"INSERT INTO meta.qx_zt_pro_line_v (pl_version_no, " + columns + L") SELECT 2, " + columns +
                      L" FROM meta.qx_zt_pro_line WHERE pl_obj_key = 7"}});
    // The lines are sorted by their number because SQL promises no row order without ORDER BY, and
    // a procedure's text read in another order would be scrambled. The negative key goes into the
    // condition unchanged.
    cases.push_back({"GetByObjectKey",
                     DatabaseType::Teradata,
                     read,
                     {L"SELECT " + columns + L" FROM meta.qx_zt_pro_line WHERE pl_obj_key = -7 ORDER BY pl_line_no"}});
    // Both the object key and the line number are in the condition; with the object key alone, the
    // one text would overwrite all lines of the procedure. The quote in the line is doubled like
    // the one in a name.
    cases.push_back({"UpdateLine",
                     DatabaseType::Teradata,
                     update,
                     {L"UPDATE meta.qx_zt_pro_line SET pl_line = 'it''s' WHERE pl_obj_key = 7 AND pl_line_no = 1"}});
    ExpectGoldenTexts<IProLineTable>(QX_CREATE(ProLineTable), cases);
}

TEST(OlapTablesGolden, DatabaseInsertsReadBackThisSessionsKey)
{
    // The key returned must be 42 on SQL Server, DB2 and Oracle. The Teradata cases use lambdas of
    // their own that check only the statements, not the returned key.
    auto olap = [](IOlapDbTable& t) { EXPECT_EQ(t.Insert(L"Year's End", L"it's"), 42); };
    const std::wstring values = L"'Year''s End', 'it''s', ";
    // Teradata: the key of the databases of that name and description that
    // was not there before the insert.
    const std::wstring odbKeys = L"SELECT odb_db_key FROM meta.qx_olap_db WHERE UPPER(odb_db_name) = UPPER('Year''s "
                                 L"End') AND UPPER(odb_description) = UPPER('it''s')";
    const std::wstring cdbKeys = L"SELECT cdb_db_key FROM meta.qx_cube_db WHERE UPPER(cdb_db_name) = UPPER('Year''s "
                                 L"End') AND UPPER(cdb_description) = UPPER('it''s')";
    // SQL Server collects the key through OUTPUT within the inserting batch. DB2 and Oracle ask in
    // a second statement, which must follow the insert on the same connection:
    // IDENTITY_VAL_LOCAL() and currval answer for the current session only, and currval is
    // undefined until that session has called nextval. Oracle and Teradata also name the key
    // column in the insert, Oracle filling it from the sequence and Teradata passing NULL.
    ExpectGoldenTexts<IOlapDbTable>(
        QX_CREATE(OlapDbTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             olap,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_olap_db (odb_db_name, odb_description, odb_created, odb_updated) "
                                L"OUTPUT INSERTED.odb_db_key INTO @QxNewKey VALUES (" +
                                values + L"GETDATE(), GETDATE())")}},
            {"Insert",
             DatabaseType::Db2,
             olap,
             {L"INSERT INTO meta.qx_olap_db (odb_db_name, odb_description, odb_created, odb_updated) VALUES (" +
                  values + L"CURRENT TIMESTAMP, CURRENT TIMESTAMP)",
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Oracle,
             olap,
             {L"INSERT INTO meta.qx_olap_db (odb_db_key, odb_db_name, odb_description, odb_created, odb_updated) "
              L"VALUES (qx_olap_db_seq.nextval, " +
                  values + L"SYSDATE, SYSDATE)",
              L"SELECT qx_olap_db_seq.currval FROM dual"}},
            {"Insert",
             DatabaseType::Teradata,
             [](IOlapDbTable& t) { t.Insert(L"Year's End", L"it's"); },
             {L"LOCKING TABLE meta.qx_olap_db FOR WRITE " + odbKeys,
              L"INSERT INTO meta.qx_olap_db (odb_db_key, odb_db_name, "
              L"odb_description, odb_created, odb_updated) VALUES (NULL, " +
                  values + L"CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)",
              odbKeys}},
        });

    auto cube = [](ICubeDbTable& t) { EXPECT_EQ(t.Insert(L"Year's End", L"it's"), 42); };
    // The cube databases follow the same four ways as the OLAP databases, with their own table,
    // column prefix and sequence. A change to how a key is read back has to be made in both sets
    // of texts.
    ExpectGoldenTexts<ICubeDbTable>(
        QX_CREATE(CubeDbTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             cube,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_cube_db (cdb_db_name, cdb_description, cdb_created, cdb_updated) "
                                L"OUTPUT INSERTED.cdb_db_key INTO @QxNewKey VALUES (" +
                                values + L"GETDATE(), GETDATE())")}},
            {"Insert",
             DatabaseType::Db2,
             cube,
             {L"INSERT INTO meta.qx_cube_db (cdb_db_name, cdb_description, cdb_created, cdb_updated) VALUES (" +
                  values + L"CURRENT TIMESTAMP, CURRENT TIMESTAMP)",
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Oracle,
             cube,
             {L"INSERT INTO meta.qx_cube_db (cdb_db_key, cdb_db_name, cdb_description, cdb_created, cdb_updated) "
              L"VALUES (qx_cube_db_seq.nextval, " +
                  values + L"SYSDATE, SYSDATE)",
              L"SELECT qx_cube_db_seq.currval FROM dual"}},
            {"Insert",
             DatabaseType::Teradata,
             [](ICubeDbTable& t) { t.Insert(L"Year's End", L"it's"); },
             {L"LOCKING TABLE meta.qx_cube_db FOR WRITE " + cdbKeys,
              L"INSERT INTO meta.qx_cube_db (cdb_db_key, cdb_db_name, "
              L"cdb_description, cdb_created, cdb_updated) VALUES (NULL, " +
                  values + L"CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)",
              cdbKeys}},
        });
}

// UPPER(column) = UPPER(literal), the literal an N'' one on SQL Server.
std::wstring SameName(int32_t type, std::wstring_view column, std::wstring_view literal)
{
    // The literal must arrive with its quotes on and its inner quotes doubled, because the N is
    // simply put in front of it. For a column c and the literal 'x' the result is UPPER(c) =
    // UPPER(N'x') on SQL Server and UPPER(c) = UPPER('x') elsewhere.
    return L"UPPER(" + std::wstring(column) + L") = UPPER(" + (type == DatabaseType::SqlServer ? L"N" : L"") +
        std::wstring(literal) + L")";
}

// Names are compared as their columns hold them, case-blind: a cast or
// CHAR() would cut a long name (DB2 refuses CHAR() of one) or, on SQL
// Server, lose the characters outside the code page, as a plain literal
// does; SQL Server's names are N'' literals.
TEST(OlapTablesGolden, NamesAreComparedAsTheyAreWithUnicodeLiteralsOnSqlServer)
{
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Teradata, DatabaseType::Oracle}) {
        const auto same = [type](std::wstring_view column, std::wstring_view literal) {
            return SameName(type, column, literal);
        };
        ExpectGoldenTexts<IOlapDbTable>(QX_CREATE(OlapDbTable),
                                        {{"GetByName",
                                          type,
                                          [](IOlapDbTable& t) { t.GetByName(L"Year's End"); },
                                          {L"SELECT " + SelectColumnList<OlapDbTableRow>() +
                                           L" FROM meta.qx_olap_db WHERE " + same(L"odb_db_name", L"'Year''s End'")}}});
        ExpectGoldenTexts<ICubeDbTable>(QX_CREATE(CubeDbTable),
                                        {{"GetByName",
                                          type,
                                          [](ICubeDbTable& t) { t.GetByName(L"sales"); },
                                          {L"SELECT " + SelectColumnList<CubeDbTableRow>() +
                                           L" FROM meta.qx_cube_db WHERE " + same(L"cdb_db_name", L"'sales'")}}});
        // The dimension of cube 9 takes its source key from the dimension of the same name in
        // cubes 3 and -4. MIN keeps the sub-select to one value when both cubes have such a
        // dimension: of the keys 12 and 15 it gives 12. When neither has one, MIN over no rows is
        // NULL, and the source key is set to NULL.
        ExpectGoldenTexts<ICubeDimTable>(
            QX_CREATE(CubeDimTable),
            {{"UpdateSourceDimensionKey",
              type,
              [](ICubeDimTable& t) {
                  t.UpdateSourceDimensionKey({3, -4}, 9, L"Time's");
              },
              {L"UPDATE meta.qx_cube_dim SET cd_src_dim_key = (SELECT MIN(cd_dim_key) FROM meta.qx_cube_dim WHERE "
               L"cd_obj_key IN (3,-4) AND " +
               same(L"cd_dim_name", L"'Time''s'") + L") WHERE " + same(L"cd_dim_name", L"'Time''s'") +
               L" AND cd_obj_key = 9"}}});
        // The hierarchy is found in two steps within one statement: the inner select picks the
        // dimension by its name and source table, and the outer one picks the hierarchy of that
        // name in it. The quote in the table name must be doubled inside the sub-select as well.
        ExpectGoldenTexts<IOlapDimHieTable>(
            QX_CREATE(OlapDimHieTable),
            {{"GetByDimensionNameSourceTableAndName",
              type,
              [](IOlapDimHieTable& t) { t.GetByDimensionNameSourceTableAndName(L"Geo", L"dim_g'eo", L"h"); },
              {L"SELECT " + SelectColumnList<OlapDimHieTableRow>() +
               L" FROM meta.qx_olap_dim_hie WHERE UPPER(odh_hie_name) = UPPER('h') AND odh_obj_key = (SELECT "
               L"od_obj_key FROM meta.qx_olap_dim WHERE UPPER(od_dim_name) = UPPER('Geo') AND " +
               same(L"od_source_table", L"'dim_g''eo'") + L")"}}});
    }
}

// An OLAP cube's or dimension's parts are found through the object of that
// name and type: another object of the same name would make the key's
// sub-select answer two rows.
TEST(OlapTablesGolden, PartsAreFoundThroughTheObjectOfTheirNameAndType)
{
    // Gives the sub-select with its parentheses, ready to stand after an equals sign. Type 23 is
    // used for the parts of a cube and 24 for the attributes of a dimension, so the same name,
    // Sales's, leads to different objects.
    const auto object = [](int32_t type) {
        return L"(SELECT oo_obj_key FROM meta.qx_obj_object WHERE UPPER(oo_name) = UPPER('Sales''s') AND oo_type_key "
               L"= " +
            std::to_wstring(type) + L")";
    };
    const std::wstring cube = object(23);
    // SQL Server stands for the N'' literals and Oracle for the plain ones.
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Oracle}) {
        const auto same = [type](std::wstring_view column, std::wstring_view literal) {
            return SameName(type, column, literal);
        };
        // The cube's sub-select appears twice, once for the measure and once inside the lookup of
        // its group. Without the inner one, a group called Q'1 in another cube would give the key
        // comparison a second row.
        ExpectGoldenTexts<IOlapMgpMeaTable>(
            QX_CREATE(OlapMgpMeaTable),
            {{"GetByObjectNameMeasureGroupNameAndName",
              type,
              [](IOlapMgpMeaTable& t) { t.GetByObjectNameMeasureGroupNameAndName(L"Sales's", L"Q'1", L"Amount"); },
              {L"SELECT " + SelectColumnList<OlapMgpMeaTableRow>() +
               L" FROM meta.qx_olap_mgp_mea WHERE omm_obj_key = " + cube +
               L" AND omm_mgp_key = (SELECT om_mgp_key FROM meta.qx_olap_mgp WHERE " + same(L"om_name", L"'Q''1'") +
               L" AND om_obj_key = " + cube + L") AND " + same(L"omm_name", L"'Amount'")}}});
        ExpectGoldenTexts<IOlapMgpTable>(
            QX_CREATE(OlapMgpTable),
            {{"GetByObjectNameAndName",
              type,
              [](IOlapMgpTable& t) { t.GetByObjectNameAndName(L"Sales's", L"Q'1"); },
              {L"SELECT " + SelectColumnList<OlapMgpTableRow>() + L" FROM meta.qx_olap_mgp WHERE om_obj_key = " + cube +
               L" AND " + same(L"om_name", L"'Q''1'")}}});
        ExpectGoldenTexts<IOlapCubeActTable>(
            QX_CREATE(OlapCubeActTable),
            {{"GetByObjectNameAndName",
              type,
              [](IOlapCubeActTable& t) { t.GetByObjectNameAndName(L"Sales's", L"Drill"); },
              {L"SELECT " + SelectColumnList<OlapCubeActTableRow>() +
               L" FROM meta.qx_olap_cube_act WHERE oca_obj_key = " + cube + L" AND " +
               same(L"oca_name", L"'Drill'")}}});
        // The condition on ocd_name stands inside the dimension's sub-select, where it refers to
        // the outer row. For a row of another name the sub-select finds nothing, the comparison
        // with its NULL is not true, and the row drops out.
        ExpectGoldenTexts<IOlapCubeDimTable>(
            QX_CREATE(OlapCubeDimTable),
            {{"GetByObjectNameDimensionNameAndName",
              type,
              [](IOlapCubeDimTable& t) { t.GetByObjectNameDimensionNameAndName(L"Sales's", L"Time", L"Order"); },
              {L"SELECT " + SelectColumnList<OlapCubeDimTableRow>() +
               L" FROM meta.qx_olap_cube_dim WHERE ocd_obj_key = " + cube +
               L" AND ocd_dim_key = (SELECT od_obj_key FROM meta.qx_olap_dim WHERE UPPER(od_dim_name) = "
               L"UPPER('Time') AND " +
               same(L"ocd_name", L"'Order'") + L")"}}});
        ExpectGoldenTexts<IOlapDimAttTable>(
            QX_CREATE(OlapDimAttTable),
            {{"GetByObjectNameAndName",
              type,
              [](IOlapDimAttTable& t) { t.GetByObjectNameAndName(L"Sales's", L"City"); },
              {L"SELECT " + SelectColumnList<OlapDimAttTableRow>() +
               L" FROM meta.qx_olap_dim_att WHERE oda_obj_key = " + object(24) + L" AND " +
               same(L"oda_att_name", L"'City'")}}});
    }
}

TEST(OlapTablesGolden, CubeHierarchiesTakeThePatternAndTheDimensionWhenGiven)
{
    // The pattern comes from the caller with its wildcard, and only its quote is doubled, so the
    // percent sign keeps its meaning for LIKE. There is no UPPER here, unlike in the name lookups
    // above. Dimension 0 counts as a given key and adds its condition; only std::nullopt leaves
    // the condition out, so a test for non-zero would wrongly search all dimensions.
    const std::wstring select =
        L"SELECT ch_dim_key, ch_obj_key, ch_hie_key, ch_src_dim_key, ch_src_hie_key, ch_name, "
        L"ch_description, ch_attributes, ch_gen_spec, ch_active, ch_order FROM meta.qx_cube_hie "
        L"WHERE ch_obj_key = -1 AND ch_name LIKE 'Geo''s%'";
    ExpectGoldenTexts<ICubeHieTable>(
        QX_CREATE(CubeHieTable),
        {
            {"GetByObjectKeyAndName without a dimension",
             kEveryDatabase,
             [](ICubeHieTable& t) { t.GetByObjectKeyAndName(-1, L"Geo's%", std::nullopt); },
             {select}},
            {"GetByObjectKeyAndName in dimension 0",
             kEveryDatabase,
             [](ICubeHieTable& t) { t.GetByObjectKeyAndName(-1, L"Geo's%", 0); },
             {select + L" AND ch_dim_key = 0"}},
        });
}

TEST(OlapTablesGolden, CubeKeyUpdatesSendNothingWhenNothingIsGiven)
{
    // With no cubes the list would become IN (), which is not valid SQL, so the call must end
    // without a statement.
    ExpectGoldenTexts<ICubeDimTable>(QX_CREATE(CubeDimTable),
                                     {
                                         {"UpdateSourceDimensionKey of no cubes",
                                          kEveryDatabase,
                                          [](ICubeDimTable& t) { t.UpdateSourceDimensionKey({}, 9, L"Time"); },
                                          {}},
                                     });
    // Each key that is given adds one assignment, and one that is absent leaves its column
    // untouched instead of setting it to NULL. Giving only the middle key checks that no stray
    // comma is left before or after it.
    ExpectGoldenTexts<ICubeTabTable>(
        QX_CREATE(CubeTabTable),
        {
            {"UpdateConnectionDatabaseAndSourceKeys of all three",
             kEveryDatabase,
             [](ICubeTabTable& t) { t.UpdateConnectionDatabaseAndSourceKeys(-5, 1, 2, 3); },
             {L"UPDATE meta.qx_cube_tab SET ct_connect_key = 1, ct_db_key = 2, ct_src_key = 3 WHERE ct_obj_key = -5"}},
            {"UpdateConnectionDatabaseAndSourceKeys of the database only",
             kEveryDatabase,
             [](ICubeTabTable& t) { t.UpdateConnectionDatabaseAndSourceKeys(5, std::nullopt, 2, std::nullopt); },
             {L"UPDATE meta.qx_cube_tab SET ct_db_key = 2 WHERE ct_obj_key = 5"}},
            {"UpdateConnectionDatabaseAndSourceKeys of none",
             kEveryDatabase,
             [](ICubeTabTable& t) {
                 // With no assignment left, the text would be an UPDATE with an empty SET list, so
                 // nothing may be sent.
                 t.UpdateConnectionDatabaseAndSourceKeys(5, std::nullopt, std::nullopt, std::nullopt);
             },
             {}},
        });
}

TEST(OlapTablesGolden, ClassBuiltForEachRepositoryType)
{
    // The five places of each row belong to the repository types in a fixed order; the last four
    // are SQL Server, DB2, Teradata and Oracle. Where the first place is kRefused, the table has
    // no general class to fall back on and the factory must refuse. ProLineTable does have one,
    // used everywhere except on Teradata, whose table names differ. A table that gains a class for
    // one database needs its Everywhere entry replaced by a full row.
    ExpectClassesBuilt({
        {QX_KIND(ProHeaderTable),
         {kRefused, typeid(ProHeaderTableSqlServer), typeid(ProHeaderTableDb2), typeid(ProHeaderTableTeradata),
          typeid(ProHeaderTableOracle)}},
        {QX_KIND(ProLineTable),
         {typeid(ProLineTable), typeid(ProLineTable), typeid(ProLineTable), typeid(ProLineTableTeradata),
          typeid(ProLineTable)}},
        {QX_KIND(OlapDbTable),
         {kRefused, typeid(OlapDbTableSqlServer), typeid(OlapDbTableDb2), typeid(OlapDbTableTeradata),
          typeid(OlapDbTableOracle)}},
        {QX_KIND(CubeDbTable),
         {kRefused, typeid(CubeDbTableSqlServer), typeid(CubeDbTableDb2), typeid(CubeDbTableTeradata),
          typeid(CubeDbTableOracle)}},
        {QX_KIND(OlapMgpMeaTable),
         {kRefused, typeid(OlapMgpMeaTableSqlServer), typeid(OlapMgpMeaTableDb2), typeid(OlapMgpMeaTableTeradata),
          typeid(OlapMgpMeaTableOracle)}},
        {QX_KIND(OlapDimHieTable), Everywhere(typeid(OlapDimHieTable))},
        {QX_KIND(CubeHieTable), Everywhere(typeid(CubeHieTable))},
        {QX_KIND(CubeDimTable), Everywhere(typeid(CubeDimTable))},
        {QX_KIND(CubeTabTable), Everywhere(typeid(CubeTabTable))},
        {QX_KIND(OlapCubeDimTable), Everywhere(typeid(OlapCubeDimTable))},
        {QX_KIND(OlapCubeActTable), Everywhere(typeid(OlapCubeActTable))},
        {QX_KIND(OlapDimAttTable), Everywhere(typeid(OlapDimAttTable))},
        {QX_KIND(OlapMgpTable), Everywhere(typeid(OlapMgpTable))},
    });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
