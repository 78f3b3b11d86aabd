#include "ScriptedRepository.h"
#include "tests/fixtures/SqlCapture.h"

#include <memory>

using namespace Quorix::Odbc;
using qxtest::Null;
using qxtest::Row;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {
std::string Documents(const std::string& prefix)
{
    std::string columns;
    for (int document = 1; document <= 16; ++document)
        columns += ", " + prefix + "_doc_" + std::to_string(document);
    return columns;
}

// oo_obj_key, oo_name, oo_type_key, target key, dc_obj_key, dc_db_type_ind,
// database, dt_schema, dc_database_id, dt_tgt_attributes.
Row ObjectRow(int key, const std::string& name, int type, int targetKey = 0, qxtest::Cell connectionKey = Null,
              qxtest::Cell dbType = Null, qxtest::Cell database = Null, qxtest::Cell schema = Null,
              qxtest::Cell databaseId = Null, qxtest::Cell attributes = Null)
{
    return {key, name, type, targetKey, connectionKey, dbType, database, schema, databaseId, attributes};
}

Row DetailRow(const std::string& shortName, const std::string& typeIndicator = "N", const std::string& tablespace = "",
              const std::string& tablespace2 = "")
{
    Row row {shortName, "Display", "Described", Null, tablespace, tablespace2, 1, 2, 3, 4, 0, typeIndicator};
    for (int document = 1; document <= 16; ++document)
        row.push_back(document == 3 ? qxtest::Cell {std::string("third")} : Null);
    return row;
}

// Target operations that hand out statements on connections of their own.
class FakeTargetOperations : public Quorix::TargetAccess::ITargetOperations {
public:
    bool GetConnection(int key, int& slot, Quorix::Rdbms::SessionStatement*& stmt) override
    {
        requestedKeys.push_back(key);
        if (!available)
            return false;
        if (!session.connection.Allocated()) {
            session.Allocate();
            session.connection.Connect("Target", "", "", 1);
            statement.Allocate(session.connection);
        }
        slot = 4;
        stmt = &statement;
        return true;
    }

    bool ReleaseConnection(int slot) override
    {
        released.push_back(slot);
        statement.CloseCursor();
        statement.Unbind();
        return true;
    }

    bool ReportOdbcError(int, SQLRETURN, std::string sql, std::string message, bool, bool, bool, bool, bool) override
    {
        reported.push_back(message + sql);
        return true;
    }

    bool GetServerAndDatabase(const structQxlConnection&, std::string&, std::string&, std::string&, std::string&,
                              std::string&) override
    {
        return false;
    }

    bool available = true;
    std::vector<int> requestedKeys;
    std::vector<int> released;
    std::vector<std::string> reported;

private:
    Quorix::Rdbms::Session session;
    Quorix::Rdbms::SessionStatement statement;
};

int Lookup(CQxlMetaCom& meta, structQxlObject& object, GetObjectOptions options = {})
{
    int result = -1;
    meta.GetObject(result, object, &options);
    return result;
}
}  // namespace

struct ObjectRowCase {
    const char* name;
    int32_t databaseType;
    std::string schema;
    bool byName;
    bool resolveDatabase;
    std::string expected;
};

// The case's name, in test names and in failure reports.
void PrintTo(const ObjectRowCase& c, std::ostream* out)
{
    *out << c.name;
}

class ObjectRowDialectTest : public ScriptedRepositoryTest, public testing::WithParamInterface<ObjectRowCase> { };

TEST_P(ObjectRowDialectTest, ExactStatement)
{
    UseRepository(GetParam().databaseType, GetParam().schema);
    CQxlMetaCom meta;
    structQxlObject object;
    if (GetParam().byName)
        object.name = "o'neil_fact";
    else
        object.objectKey = 44;
    Lookup(meta, object, {.noDetail = true, .resolveDatabase = GetParam().resolveDatabase});
    ASSERT_FALSE(RepositoryStatements().empty());
    EXPECT_EQ(RepositoryStatements()[0], GetParam().expected);
}

namespace {
std::string ObjectRowSql(const std::string& coalesce, const std::string& databaseColumn, const std::string& prefix,
                         const std::string& condition, const std::string& terminator)
{
    return "SELECT oo_obj_key, oo_name, oo_type_key, " + coalesce + "(dt_target_key,0)  , dc_obj_key, dc_db_type_ind" +
        databaseColumn + ", dt_schema, dc_database_id, dt_tgt_attributes  FROM " + prefix + "qx_obj_object LEFT JOIN " +
        prefix + "qx_dbc_target ON dt_target_key = oo_target_key LEFT JOIN " + prefix +
        "qx_dbc_connect ON dc_obj_key = dt_connect_key " + condition + terminator;
}

const std::string byKey = "WHERE oo_obj_key = 44 ";
const std::string byName = "WHERE UPPER(oo_name) = 'O''NEIL_FACT' ";
const std::string sqlServerResolved =
    ", CASE WHEN dt_target_key IS NOT NULL THEN CASE WHEN COALESCE(dt_database,'') = '' AND dc_attributes LIKE "
    "'%DataWarehouse;%' THEN db_name() ELSE dt_database END ELSE db_name() END";
const std::string otherResolved = ", CASE WHEN dt_target_key IS NOT NULL THEN dt_database ELSE '' END";
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Dialects, ObjectRowDialectTest,
    testing::Values(ObjectRowCase {"SqlServerByKey", 2, "dbo.", false, false,
                                   ObjectRowSql("coalesce", ", dt_database", "dbo.", byKey, ";")},
                    ObjectRowCase {"SqlServerByNameResolved", 2, "dbo.", true, true,
                                   ObjectRowSql("coalesce", sqlServerResolved, "dbo.", byName, ";")},
                    ObjectRowCase {"Db2ByKeyResolved", 3, "QXMETA.", false, true,
                                   ObjectRowSql("coalesce", otherResolved, "QXMETA.", byKey, ";")},
                    ObjectRowCase {"TeradataByName", 4, "QXMETA.", true, false,
                                   ObjectRowSql("coalesce", ", dt_database", "QXMETA.", byName, ";")},
                    ObjectRowCase {"OracleByKeyResolved", 5, "QX.", false, true,
                                   ObjectRowSql("nvl", otherResolved, "QX.", byKey, "")}),
    testing::PrintToStringParamName());

using ObjectInfoTest = ScriptedRepositoryTest;

TEST_F(ObjectInfoTest, DetailAndArtificialKeyStatementsOfAFactTable)
{
    odbc->On("WHERE oo_obj_key = 44").Rows({ObjectRow(44, "sales_fact", 5)});
    odbc->On("FROM dbo.qx_fact_tab WHERE").Rows({DetailRow("sales")});
    CQxlMetaCom meta;
    structQxlObject object;
    object.objectKey = 44;
    EXPECT_EQ(Lookup(meta, object), ObjectFound);
    const auto statements = odbc->Statements();
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[1],
              "SELECT ft_short_name, ft_display_name, ft_description, ft_schema, ft_tablespace, "
              "CAST(NULL AS CHAR), ft_build_key, ft_update_key, ft_get_key, 0, 0, ft_type_ind" +
                  Documents("ft") + " FROM dbo.qx_fact_tab WHERE ft_obj_key = 44;");
    EXPECT_EQ(statements[2],
              "SELECT fc_col_name, fc_data_type, ft_artificial_seq FROM  dbo.qx_fact_tab, dbo.qx_fact_col WHERE "
              "ft_obj_key = 44 AND ft_obj_key = fc_obj_key AND fc_artificial_key_ind = 'Y' ");
}

TEST_F(ObjectInfoTest, DetailKeyColumnsDependOnTheObjectType)
{
    odbc->On("WHERE oo_obj_key = 8").Rows({ObjectRow(8, "load_x", 8)});
    odbc->On("WHERE oo_obj_key = 9").Rows({ObjectRow(9, "agg_x", 9)});
    CQxlMetaCom meta;
    structQxlObject load, aggregate;
    load.objectKey = 8;
    aggregate.objectKey = 9;
    Lookup(meta, load);
    Lookup(meta, aggregate);
    EXPECT_THAT(StatementsWith("FROM dbo.qx_load_tab"),
                ElementsAre(testing::HasSubstr("lt_tablespace, lt_tablespace2, 0, lt_procedure_key, 0, "
                                               "lt_script_key, 0, CAST(NULL AS CHAR)")));
    EXPECT_THAT(StatementsWith("FROM dbo.qx_agg_tab"),
                ElementsAre(testing::HasSubstr("at_tablespace, CAST(NULL AS CHAR), at_build_key, at_update_key, "
                                               "0, 0, 0, at_type_ind")));
}

TEST_F(ObjectInfoTest, GreenplumFactWithQuotedTargetAndSequenceKey)
{
    odbc->On("WHERE oo_obj_key = 44")
        .Rows({ObjectRow(44, "sales_fact", 5, 3, 21, 7, "dw", "public", "ignored", "TGTENCAP=\"\";TGTOWNER=etl;")});
    odbc->On("FROM dbo.qx_fact_tab WHERE").Rows({DetailRow("sales", "H")});
    odbc->On("dbo.qx_fact_col").Rows({{"sk_sales   ", "integer", Null}});
    CQxlMetaCom meta;
    structQxlObject object;
    object.objectKey = 44;
    ASSERT_EQ(Lookup(meta, object), ObjectFound);
    EXPECT_TRUE(object.detailLoaded);
    EXPECT_EQ(object.connectionKey, 21);
    EXPECT_EQ(object.targetKey, 3);
    EXPECT_EQ(object.connectionDbType, 7);
    EXPECT_EQ(object.targetDbType, 7);
    EXPECT_EQ(object.terminator, ";");
    EXPECT_EQ(object.owner, "etl");
    EXPECT_EQ(object.tempDatabase, "dw");
    EXPECT_EQ(object.fullName, "\"dw\".\"public\".sales_fact");
    EXPECT_EQ(object.schemaName, "\"public\".sales_fact");
    EXPECT_EQ(object.keyColumnName, "sk_sales");
    EXPECT_TRUE(object.usesSequence);
    EXPECT_EQ(object.sequenceName, "sales_seq");
    EXPECT_EQ(object.qualifiedSequenceName, "dw.public.sales_seq");
    EXPECT_TRUE(object.historyIndicator);
    EXPECT_EQ(object.shortName, "sales");
    EXPECT_EQ(object.buildKey, 1);
    EXPECT_EQ(object.updateKey, 2);
    EXPECT_EQ(object.getKey, 3);
    EXPECT_EQ(object.scriptKey, 4);
    EXPECT_EQ(object.documents[2], "third");
    EXPECT_EQ(object.documents[0], "");
}

// Oracle and Hive statements take no terminator; Hive has no schemas, so a
// schema stored on its target is dropped rather than qualifying names.
TEST_F(ObjectInfoTest, TerminatorAndSchemaFollowTheTargetsDatabaseType)
{
    struct Case {
        int32_t key;
        int32_t dbType;
        const char* terminator;
        const char* schema;
    };
    odbc->On("FROM dbo.qx_fact_tab WHERE").Rows({DetailRow("sales")});
    for (const Case& c : {Case {44, 7, ";", "staging"}, Case {45, 5, "", "staging"}, Case {46, 8, "", ""}}) {
        odbc->On("WHERE oo_obj_key = " + std::to_string(c.key))
            .Rows({ObjectRow(c.key, "sales_fact", 5, 3, 21, c.dbType, "dw", "staging")});
        CQxlMetaCom meta;
        structQxlObject object;
        object.objectKey = c.key;
        ASSERT_EQ(Lookup(meta, object), ObjectFound) << c.dbType;
        EXPECT_EQ(object.terminator, c.terminator) << c.dbType;
        EXPECT_EQ(object.schema, c.schema) << c.dbType;
        if (c.dbType == 8) {
            EXPECT_THAT(object.fullName, testing::Not(testing::HasSubstr("staging")));
        }
    }
}

TEST_F(ObjectInfoTest, SerialKeyNeedsNoSequence)
{
    odbc->On("WHERE oo_obj_key = 44").Rows({ObjectRow(44, "sales_fact", 5, 3, 21, 7, "dw", "public")});
    odbc->On("FROM dbo.qx_fact_tab WHERE").Rows({DetailRow("sales")});
    odbc->On("dbo.qx_fact_col").Rows({{"sk_sales", "BigSerial", "sales_sequence"}});
    CQxlMetaCom meta;
    structQxlObject object;
    object.objectKey = 44;
    ASSERT_EQ(Lookup(meta, object), ObjectFound);
    EXPECT_FALSE(object.usesSequence);
    EXPECT_EQ(object.sequenceName, "sales_sequence");
}

TEST_F(ObjectInfoTest, ObjectsWithoutTargetTakeTheRepositoryDefaults)
{
    odbc->On("WHERE oo_obj_key = 44").Rows({ObjectRow(44, "sales_fact", 5)});
    odbc->On("FROM dbo.qx_fact_tab WHERE").Rows({DetailRow("sales", "R", "ts1", "ts2")});
    CQxlMetaCom meta;
    structQxlObject object;
    object.objectKey = 44;
    ASSERT_EQ(Lookup(meta, object), ObjectFound);
    EXPECT_EQ(object.targetKey, 0);
    EXPECT_EQ(object.connectionKey, 0);
    EXPECT_EQ(object.connectionDbType, 2);
    EXPECT_EQ(object.targetDbType, 2);
    EXPECT_EQ(object.schema, "dbo");
    EXPECT_EQ(object.fullName, "dbo.sales_fact");
    EXPECT_TRUE(object.rangedIndicator);

    UseRepository(4, "QXMETA.");
    odbc->On("WHERE oo_obj_key = 45").Rows({ObjectRow(45, "td_fact", 5, 0, Null, Null, Null, "ignored")});
    odbc->On("FROM QXMETA.qx_fact_tab WHERE").Rows({DetailRow("td", "N", "DWDB", "DWTEMP")});
    structQxlObject teradata;
    teradata.objectKey = 45;
    ASSERT_EQ(Lookup(meta, teradata), ObjectFound);
    EXPECT_EQ(teradata.database, "DWDB");
    EXPECT_EQ(teradata.tempDatabase, "DWTEMP");
    EXPECT_EQ(teradata.schema, "");
    EXPECT_EQ(teradata.fullName, "DWDB.td_fact");
}

TEST_F(ObjectInfoTest, NameLookupIsCaseBlindAndReportsTheUpperCasedName)
{
    odbc->On("UPPER(oo_name) = 'SALES_FACT'").Rows({ObjectRow(1, "Sales_Fact", 5), ObjectRow(2, "SALES_fact", 5)});
    odbc->On("'NO_SUCH'").Rows({});
    odbc->On("oo_obj_key = 404").Rows({});
    CQxlMetaCom meta;
    structQxlObject found;
    found.name = "sales_fact";
    ASSERT_EQ(Lookup(meta, found, {.noDetail = true}), ObjectFound);
    EXPECT_EQ(found.objectKey, 2);  // the last row wins
    EXPECT_EQ(found.name, "SALES_fact");
    EXPECT_FALSE(found.detailLoaded);
    EXPECT_EQ(found.fullName, "");

    structQxlObject missing;
    missing.name = "no_such";
    EXPECT_EQ(Lookup(meta, missing), ObjectNotFound);
    EXPECT_EQ(missing.name, "NO_SUCH");
    EXPECT_EQ(meta.LastErrorText(), "Referenced object (NO_SUCH) could not be found.");

    structQxlObject missingKey;
    missingKey.objectKey = 404;
    EXPECT_EQ(Lookup(meta, missingKey), ObjectNotFound);
    EXPECT_EQ(meta.LastErrorText(), "Referenced object (key - 404) could not be found.");
    EXPECT_THAT(StatementsWith("QxWrkError"), IsEmpty());
}

TEST_F(ObjectInfoTest, RefusedRequestsRunNothing)
{
    CQxlMetaCom meta;
    structQxlObject object;
    EXPECT_EQ(Lookup(meta, object), ObjectLookupError);
    EXPECT_EQ(meta.LastErrorText(), "No Object Key or Name Provided for GetObject");
    EXPECT_EQ(Lookup(meta, object, {.lookupKind = 1}), ObjectLookupError);
    EXPECT_EQ(meta.LastErrorText(), "No Source Mapping Key for GetObject");
    object.objectKey = 5;
    EXPECT_EQ(Lookup(meta, object, {.lookupKind = 2}), ObjectLookupError);
    EXPECT_EQ(meta.LastErrorText(), "Invalid Object Lookup Type for GetObject");
    EXPECT_THAT(odbc->Statements(), IsEmpty());
}

TEST_F(ObjectInfoTest, MissingDetailRowIsAnError)
{
    odbc->On("WHERE oo_obj_key = 44").Rows({ObjectRow(44, "sales_fact", 5)});
    odbc->On("FROM dbo.qx_fact_tab WHERE").Rows({});
    CQxlMetaCom meta;
    structQxlObject object;
    object.objectKey = 44;
    EXPECT_EQ(Lookup(meta, object), ObjectLookupError);
    EXPECT_EQ(meta.LastErrorText(), "The specified object detail could not be found.");
}

TEST_F(ObjectInfoTest, RepositoryFailureIsAnErrorWithAnErrorRow)
{
    odbc->On("WHERE oo_obj_key = 44").Fails("42S02", "Invalid object name");
    CQxlMetaCom meta;
    structQxlObject object;
    object.objectKey = 44;
    EXPECT_EQ(Lookup(meta, object), ObjectLookupError);
    EXPECT_EQ(meta.LastErrorText(), "Attempt to find object target info has failed!\n");
    EXPECT_EQ(StatementsWith("QxWrkError").size(), 1u);
}

TEST_F(ObjectInfoTest, SourceMappingTakesItsParentTablesPlace)
{
    odbc->On("qx_source_mapping_tab").Rows({{44, "stage_orders", "ord", "Orders feed", 11, 12}});
    odbc->On("WHERE oo_obj_key = 44").Rows({ObjectRow(44, "orders_stage", 7, 3, 21, 2, "dw", "stg")});
    odbc->On("FROM dbo.qx_stage_tab WHERE").Rows({DetailRow("orders", "S")});
    CQxlMetaCom meta;
    structQxlObject object;
    object.objectKey = 900;
    object.objectType = 69;
    int result = -1;
    meta.GetObjectInfo(result, object, true, false);
    ASSERT_EQ(result, ObjectFound);
    EXPECT_EQ(odbc->Statements().at(0),
              "SELECT smt_parent_obj_key, smt_table_name, smt_short_name, smt_description, smt_build_key, "
              "smt_update_key FROM dbo.qx_source_mapping_tab WHERE smt_source_mapping_key = 900;");
    EXPECT_EQ(object.objectType, 69);
    EXPECT_EQ(object.objectKey, 900);
    EXPECT_EQ(object.parentKey, 44);
    EXPECT_EQ(object.parentType, 7);
    EXPECT_EQ(object.parentName, "orders_stage");
    EXPECT_EQ(object.name, "stage_orders");
    EXPECT_EQ(object.shortName, "ord");
    EXPECT_EQ(object.buildKey, 11);
    EXPECT_EQ(object.typeIndicator, "Source Mapping");
    EXPECT_EQ(object.parentTypeIndicator, "S");
    EXPECT_EQ(object.fullName, "dw.stg.orders_stage");
}

TEST_F(ObjectInfoTest, SourceMappingWhoseTableIsMissingIsStillOverlaid)
{
    odbc->On("qx_source_mapping_tab").Rows({{44, "stage_orders", "ord", "Orders feed", 11, 12}}).Times(1);
    odbc->On("WHERE oo_obj_key = 44").Rows({});
    CQxlMetaCom meta;
    structQxlObject object;
    object.objectKey = 900;
    EXPECT_EQ(Lookup(meta, object, {.lookupKind = 1}), ObjectNotFound);
    EXPECT_EQ(object.objectType, 69);
    EXPECT_EQ(object.parentKey, 44);

    odbc->On("qx_source_mapping_tab").Rows({});
    structQxlObject unknown;
    unknown.objectKey = 901;
    EXPECT_EQ(Lookup(meta, unknown, {.lookupKind = 1}), ObjectNotFound);
    EXPECT_EQ(meta.LastErrorText(), "Referenced source mapping (key - 901) could not be found.");
}

TEST_F(ObjectInfoTest, ProcedureOnSqlServerIsCalledBySchemaAndName)
{
    odbc->On("WHERE oo_obj_key = 50")
        .Rows({ObjectRow(50, "update_sales", 1, 3, 21, 2, Null, "dbo", Null, "TGTENCAP=\"\";")});
    CQxlMetaCom meta;
    structQxlObject procedure;
    procedure.objectKey = 50;
    ASSERT_EQ(Lookup(meta, procedure), ObjectFound);
    EXPECT_TRUE(procedure.detailLoaded);
    EXPECT_EQ(procedure.fullName, "\"dbo\".update_sales");
    EXPECT_EQ(procedure.referenceName, procedure.fullName);
    EXPECT_EQ(odbc->Statements().size(), 1u);
}

TEST_F(ObjectInfoTest, TeradataTargetAsksForTheUsersDefaultDatabase)
{
    UseRepository(4, "QXMETA.", "o'neil");
    qxtest::DeclareSqlKind("Target", 4);
    FakeTargetOperations target;
    CQxlMetaCom meta;
    meta.SetTargetOperations(&target);
    odbc->On("WHERE oo_obj_key = 44").Rows({ObjectRow(44, "td_fact", 5, 3, 21, 4, "", Null, "ignored")});
    odbc->On("FROM QXMETA.qx_fact_tab WHERE").Rows({DetailRow("td")});
    odbc->On("DBC.Users").Rows({{"ONEIL_DB   "}});
    structQxlObject object;
    object.objectKey = 44;
    ASSERT_EQ(Lookup(meta, object), ObjectFound);
    EXPECT_THAT(StatementsWith("DBC.Users"),
                ElementsAre("SELECT CASE WHEN DefaultDataBase IS NULL THEN UserName ELSE DefaultDataBase END "
                            "FROM DBC.Users where UserName = 'o''neil' ;"));
    EXPECT_EQ(object.database, "ONEIL_DB");
    EXPECT_THAT(target.requestedKeys, ElementsAre(21));
    EXPECT_THAT(target.released, ElementsAre(4));
    EXPECT_EQ(object.fullName, "ONEIL_DB.td_fact");
}

TEST_F(ObjectInfoTest, DefaultSchemaByDatabaseType)
{
    UseRepository(3, "QXMETA.", "scott");
    qxtest::DeclareSqlKind("Target", 7);  // the one type whose schema is asked of the target
    FakeTargetOperations target;
    CQxlMetaCom meta;
    meta.SetTargetOperations(&target);
    odbc->On("SELECT current_schema").Rows({{"public   "}});
    const std::vector<std::pair<int32_t, std::string>> expected {{2, "dbo"},   {3, "QxMeta"},  {4, "QxMeta"},
                                                                 {5, "scott"}, {8, "default"}, {7, "public"}};
    for (const auto& [type, schema] : expected) {
        std::string out = "unchanged";
        EXPECT_TRUE(meta.GetDefaultSchema(out, type, 21)) << type;
        EXPECT_EQ(out, schema) << type;
    }
    EXPECT_THAT(StatementsWith("current_schema"), ElementsAre("SELECT current_schema ;"));
    std::string out = "unchanged";
    EXPECT_FALSE(meta.GetDefaultSchema(out, 6, 21));
    target.available = false;
    EXPECT_FALSE(meta.GetDefaultSchema(out, 11, 21));
    EXPECT_EQ(out, "unchanged");
}

TEST_F(ObjectInfoTest, IndexOwnerIsLookedUpByItsKey)
{
    odbc->On("qx_index_header").Rows({{44}}).Times(1);
    odbc->On("WHERE oo_obj_key = 44").Rows({ObjectRow(44, "sales_fact", 5)});
    odbc->On("FROM dbo.qx_fact_tab WHERE").Rows({DetailRow("sales")});
    CQxlMetaCom meta;
    structQxlObject index;
    index.objectKey = 300;
    index.objectType = 10;
    ASSERT_TRUE(meta.GetIndexOwner(index));
    EXPECT_EQ(odbc->Statements().at(0), "SELECT ih_obj_key FROM   dbo.qx_index_header WHERE  ih_index_key = 300 ;");
    EXPECT_EQ(index.objectKey, 44);
    EXPECT_EQ(index.name, "sales_fact");

    odbc->On("qx_index_header").Rows({{Null}});
    structQxlObject orphan;
    orphan.objectKey = 301;
    EXPECT_FALSE(meta.GetIndexOwner(orphan));
    EXPECT_EQ(orphan.objectKey, 301);
}

TEST_F(ObjectInfoTest, ObjectSchemaOfAKey)
{
    odbc->On("WHERE oo_obj_key = 44").Rows({ObjectRow(44, "sales_fact", 5, 3, 21, 2, "dw", "sales")});
    odbc->On("FROM dbo.qx_fact_tab WHERE").Rows({DetailRow("sales")});
    CQxlMetaCom meta;
    std::string schema;
    EXPECT_TRUE(meta.GetObjectSchema(44, schema));
    EXPECT_EQ(schema, "sales");
    EXPECT_FALSE(meta.GetObjectSchema(0, schema));
    EXPECT_EQ(odbc->Statements().size(), 3u);
}
