// The delegated routes a program has without a maker installed, and the
// maker it installs.

#include "tests/target/ScriptedTarget.h"
#include "tests/target/StubRoutes.h"

using Quorix::TargetAccess::SetDelegatedRoutesMaker;
using Quorix::TargetAccess::TargetOperations;
using testing::ElementsAre;
using testing::StartsWith;

namespace {

// The database type given to Table picks the route: 10 is built as SQL, 8 goes to the VRN service
// and 12 to the MSAS Tabular tool.
class DelegatedRoutes : public ScriptedTargetTest {
protected:
    structQxlObject Table(int32_t databaseType)
    {
        // The connection is scripted with the same type as the object, so both agree on the route.
        ScriptConnection(12, "tgt_dsn", databaseType);
        structQxlObject object;
        object.objectKey = 501;
        object.objectType = 5;
        object.connectionKey = 12;
        object.targetDbType = databaseType;
        object.typeName = "Fact Table";
        object.name = "fact_sales";
        object.fullName = "dwh.fact_sales";
        object.referenceName = "dwh.fact_sales";
        object.terminator = ";";
        return object;
    }
};

TEST_F(DelegatedRoutes, WithoutAMakerATableWithoutTemplateIsBuiltAndServicesAreUnavailable)
{
    structQxlObject table = Table(10);
    table.exists = 0;
    EXPECT_TRUE(Operations().CreateTable(table, true, true, false, false, true, false)) << Operations().lastErrorText;
    // Asked before the custom DDL's place is taken and again by the builder.
    EXPECT_THAT(StatementsWith("ta_type = 'L' AND ta_obj_key = 501"), testing::SizeIs(2));
    EXPECT_THAT(StatementsWith("CREATE TABLE dwh.fact_sales"), testing::SizeIs(1));

    structQxlObject hive = Table(8);
    hive.exists = 1;
    // The last argument makes no difference here: without a service, both calls fail with the same
    // message.
    EXPECT_FALSE(Operations().TruncateTable(hive, "", true));
    EXPECT_EQ(Operations().lastErrorText, "The VRN service is not available.");
    EXPECT_FALSE(Operations().TruncateTable(hive, "", false));
    EXPECT_EQ(Operations().lastErrorText, "The VRN service is not available.");

    // Target 31 can be read, so the failure below comes from the missing tool and not from the
    // target's lookup.
    odbc->On("qx_dbc_target WHERE dt_target_key = 31 ")
        .Rows({{"Model", std::int64_t {12}, "model", qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null}});
    structQxlObject tabular = Table(12);
    tabular.targetKey = 31;
    EXPECT_FALSE(Operations().CheckTableExists(tabular));
    EXPECT_EQ(Operations().lastErrorText, "The MSAS Tabular tool is not available.");
}

TEST_F(DelegatedRoutes, WithoutAMakerALinkedTemplateIsNotSkipped)
{
    // The table links template 77 for its create; nothing can render it.
    qxtest::Row link(24, qxtest::Null);
    // Columns are set by position: the link row is 24 wide and holds the template's key, 77, in
    // column 12.
    link[0] = "3";
    link[12] = std::int64_t {77};
    odbc->On("ta_type = 'L' AND ta_obj_key = 501").Rows({link});
    odbc->On("qx_tem_header")
        .Rows({{"sales_ddl", "1", qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null, std::int64_t {0},
                qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null}});
    structQxlObject table = Table(10);
    table.exists = 0;
    // A linked template replaces the built DDL, so falling back to the builder would create a
    // table its owner did not describe. The call fails and no CREATE TABLE is sent.
    EXPECT_FALSE(Operations().CreateTable(table, true, true, false, false, true, false));
    EXPECT_EQ(Operations().lastErrorText, "Template sales_ddl cannot be rendered: no template engine is available.");
    EXPECT_THAT(StatementsWith("CREATE TABLE"), testing::IsEmpty());
}

TEST_F(DelegatedRoutes, TheInstalledMakerMakesTheRoutesOfEachOperationsObject)
{
    std::vector<TargetOperations*> madeFor;
    // The lambda refers to the local madeFor, so the maker has to be taken back before the test
    // returns.
    SetDelegatedRoutesMaker([&madeFor](TargetOperations& operations) {
        madeFor.push_back(&operations);
        return std::make_unique<qxtest::StubRoutes>(operations);
    });
    structQxlObject hive = Table(8);
    EXPECT_TRUE(Operations().TruncateTable(hive, "", true));
    EXPECT_TRUE(Operations().DropTable(hive, false));
    SetDelegatedRoutesMaker(nullptr);
    // Two operations ran but the maker was called once: the routes are made on first use and then
    // kept.
    EXPECT_THAT(madeFor, ElementsAre(&Operations()));
    // The routes belong to the operations object and outlive the maker that was cleared above.
    auto* stub = dynamic_cast<qxtest::StubRoutes*>(Operations().delegatedRoutes.get());
    ASSERT_NE(stub, nullptr);
    EXPECT_THAT(stub->requests, ElementsAre("vrn action 19 on 12/501", StartsWith("vrn drop ddl 501")));
}

}  // namespace
