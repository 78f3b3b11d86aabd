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

const std::wstring kHeaderColumns =
    L"ph_obj_key, ph_name, ph_purpose, ph_type, ph_user_key, ph_created, ph_updated, ph_compiled, ph_author, "
    L"ph_status, ph_lock_ind, ph_qxl_ind, ph_doc_1, ph_doc_2, ph_doc_3, ph_checkout_by, ph_checkout_till, "
    L"ph_checkout_reason, ph_modified, ph_created_by, ph_last_modify_by, ph_modify_history, ph_template_type, "
    L"ph_template_key, ph_connect_key";

TEST(OlapTablesGolden, ProcedureHeaderInsertStampsWithEachDatabasesClock)
{
    auto backdated = [](IProHeaderTable& t) {
        EXPECT_TRUE(t.Insert(7, L"Owner's", L"why", L"P", L"me", L"new", true, -2));
    };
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

TEST(OlapTablesGolden, ProcedureHeaderFullRowWritesTimestampsInEachDatabasesFormAndAbsentOnesAsNull)
{
    ProHeaderValues values;
    values.ph_obj_key = 7;
    values.ph_name = L"Owner's";
    values.ph_type = L"P";
    values.ph_user_key = 3;
    values.ph_created = Rdbms::TIMESTAMP_STRUCT {2024, 1, 2, 3, 4, 5, 123456789};
    values.ph_checkout_by = -1;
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
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Oracle}) {
        RecordingFactory factory(type);
        auto statement = std::make_shared<RecordingStatement>();
        std::shared_ptr<IProHeaderTable> headers = factory.CreateProHeaderTable(statement);
        std::wstring sent = L"stale";
        headers->MarkCompiled(5, &sent);
        headers->MarkUpdated(6);
        const std::wstring now = type == DatabaseType::Oracle ? L"SYSDATE" : L"GETDATE()";
        const std::wstring terminator = type == DatabaseType::Oracle ? L"" : L";";
        EXPECT_EQ(sent, L"UPDATE meta.qx_pro_header SET ph_compiled = " + now + L" WHERE ph_obj_key = 5" + terminator);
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
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Oracle}) {
        cases.push_back({"CopyToVersion",
                         type,
                         copy,
                         {L"INSERT INTO meta.qx_pro_line_v (pl_version_no, " + columns + L") SELECT 2, " + columns +
                          L" FROM meta.qx_pro_line WHERE pl_obj_key = 7"}});
    }
    cases.push_back({"CopyToVersion",
                     DatabaseType::Teradata,
                     copy,
                     {L"INSERT INTO meta.qx_zt_pro_line_v (pl_version_no, " + columns + L") SELECT 2, " + columns +
                      L" FROM meta.qx_zt_pro_line WHERE pl_obj_key = 7"}});
    cases.push_back({"GetByObjectKey",
                     DatabaseType::Teradata,
                     read,
                     {L"SELECT " + columns + L" FROM meta.qx_zt_pro_line WHERE pl_obj_key = -7 ORDER BY pl_line_no"}});
    cases.push_back({"UpdateLine",
                     DatabaseType::Teradata,
                     update,
                     {L"UPDATE meta.qx_zt_pro_line SET pl_line = 'it''s' WHERE pl_obj_key = 7 AND pl_line_no = 1"}});
    ExpectGoldenTexts<IProLineTable>(QX_CREATE(ProLineTable), cases);
}

TEST(OlapTablesGolden, DatabaseInsertsReadBackThisSessionsKey)
{
    auto olap = [](IOlapDbTable& t) { EXPECT_EQ(t.Insert(L"Year's End", L"it's"), 42); };
    const std::wstring values = L"'Year''s End', 'it''s', ";
    // Teradata: the key of the databases of that name and description that
    // was not there before the insert.
    const std::wstring odbKeys = L"SELECT odb_db_key FROM meta.qx_olap_db WHERE UPPER(odb_db_name) = UPPER('Year''s "
                                 L"End') AND UPPER(odb_description) = UPPER('it''s')";
    const std::wstring cdbKeys = L"SELECT cdb_db_key FROM meta.qx_cube_db WHERE UPPER(cdb_db_name) = UPPER('Year''s "
                                 L"End') AND UPPER(cdb_description) = UPPER('it''s')";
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

TEST(OlapTablesGolden, LongNamesAreComparedInEachDatabasesForm)
{
    const std::wstring olapColumns =
        L"odb_db_key, odb_db_name, odb_description, odb_created, odb_updated, odb_status, odb_attributes, "
        L"odb_gen_spec, odb_doc_1, odb_doc_2, odb_doc_3, odb_doc_4, odb_doc_5, odb_doc_6, odb_doc_7, odb_doc_8";
    const std::wstring olapSelect = L"SELECT " + olapColumns + L" FROM meta.qx_olap_db WHERE ";
    auto olapByName = [](IOlapDbTable& t) { t.GetByName(L"Year's End"); };
    ExpectGoldenTexts<IOlapDbTable>(
        QX_CREATE(OlapDbTable),
        {
            {"GetByName",
             DatabaseType::Db2,
             olapByName,
             {olapSelect + L"UPPER(CHAR(odb_db_name)) = UPPER('Year''s End')"}},
            {"GetByName",
             DatabaseType::Oracle,
             olapByName,
             {olapSelect + L"UPPER(odb_db_name) = UPPER('Year''s End')"}},
            {"GetByName",
             DatabaseType::Teradata,
             olapByName,
             {olapSelect + L"UPPER(odb_db_name) = UPPER('Year''s End')"}},
            {"GetByName",
             DatabaseType::SqlServer,
             olapByName,
             {olapSelect + L"UPPER(CAST(odb_db_name AS VARCHAR(4000))) = UPPER('Year''s End')"}},
        });
    ExpectGoldenTexts<ICubeDbTable>(
        QX_CREATE(CubeDbTable),
        {
            {"GetByName",
             kEveryDatabase,
             [](ICubeDbTable& t) { t.GetByName(L"sales"); },
             {L"SELECT cdb_db_key, cdb_db_name, cdb_description, cdb_created, cdb_updated, cdb_status, "
              L"cdb_attributes, cdb_gen_spec, cdb_doc_1, cdb_doc_2, cdb_doc_3, cdb_doc_4, cdb_doc_5, cdb_doc_6, "
              L"cdb_doc_7, cdb_doc_8 FROM meta.qx_cube_db WHERE UPPER(CAST(cdb_db_name AS VARCHAR(4000))) = "
              L"UPPER('sales')"}},
        });

    const std::wstring objectKey =
        L"(SELECT oo_obj_key FROM meta.qx_obj_object WHERE UPPER(oo_name) = UPPER('Sales''s'))";
    // The measure query with the group's and the measure's name compared as
    // group and measure give.
    auto measures = [&objectKey](std::wstring_view group, std::wstring_view measure) {
        return L"SELECT " + SelectColumnList<OlapMgpMeaTableRow>() +
            L" FROM meta.qx_olap_mgp_mea WHERE omm_obj_key = " + objectKey +
            L" AND omm_mgp_key = (SELECT om_mgp_key FROM meta.qx_olap_mgp WHERE UPPER(" + std::wstring(group) +
            L") = UPPER('Q''1') AND om_obj_key = " + objectKey + L") AND UPPER(" + std::wstring(measure) +
            L") = UPPER('Amount')";
    };
    auto byName = [](IOlapMgpMeaTable& t) { t.GetByObjectNameMeasureGroupNameAndName(L"Sales's", L"Q'1", L"Amount"); };
    ExpectGoldenTexts<IOlapMgpMeaTable>(
        QX_CREATE(OlapMgpMeaTable),
        {
            {"GetByObjectNameMeasureGroupNameAndName",
             DatabaseType::Db2,
             byName,
             {measures(L"CHAR(om_name)", L"CHAR(omm_name)")}},
            {"GetByObjectNameMeasureGroupNameAndName",
             DatabaseType::Oracle,
             byName,
             {measures(L"om_name", L"omm_name")}},
            {"GetByObjectNameMeasureGroupNameAndName",
             DatabaseType::Teradata,
             byName,
             {measures(L"om_name", L"omm_name")}},
            {"GetByObjectNameMeasureGroupNameAndName",
             DatabaseType::SqlServer,
             byName,
             {measures(L"CAST(om_name AS VARCHAR(4000))", L"CAST(omm_name AS VARCHAR(4000))")}},
        });
}

TEST(OlapTablesGolden, CubeHierarchiesTakeThePatternAndTheDimensionWhenGiven)
{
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
    ExpectGoldenTexts<ICubeDimTable>(
        QX_CREATE(CubeDimTable),
        {
            {"UpdateSourceDimensionKey",
             kEveryDatabase,
             [](ICubeDimTable& t) {
                 t.UpdateSourceDimensionKey({3, -4}, 9, L"Time's");
             },
             {L"UPDATE meta.qx_cube_dim SET cd_src_dim_key = (SELECT MIN(cd_dim_key) FROM meta.qx_cube_dim WHERE "
              L"cd_obj_key IN (3,-4) AND UPPER(CAST(cd_dim_name AS VARCHAR(4000))) = UPPER('Time''s')) WHERE "
              L"UPPER(CAST(cd_dim_name AS VARCHAR(4000))) = UPPER('Time''s') AND cd_obj_key = 9"}},
            {"UpdateSourceDimensionKey of no cubes",
             kEveryDatabase,
             [](ICubeDimTable& t) { t.UpdateSourceDimensionKey({}, 9, L"Time"); },
             {}},
        });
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
                 t.UpdateConnectionDatabaseAndSourceKeys(5, std::nullopt, std::nullopt, std::nullopt);
             },
             {}},
        });
}

TEST(OlapTablesGolden, ClassBuiltForEachRepositoryType)
{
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
