// Which class the factory builds for each template, parameter, audit-log,
// runner-settings, usage and UI-configuration kind, and what their pooled
// forms do with the caller's record.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Scripts/DssParameterTable.h"
#include "DaoLib/Scripts/ScriptLanguageUsageJoin.h"
#include "DaoLib/Scripts/ScriptProcRunnerTable.h"
#include "DaoLib/Scripts/TemHeaderTable.h"
#include "DaoLib/Scripts/TemLineTable.h"
#include "DaoLib/Scripts/UIConfigurationsTable.h"
#include "DaoLib/Scripts/ZivCliAuditLogTable.h"
#include "tests/DaoLib/ClassesBuilt.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// Checks which class the factory creates for each kind of table, and where a table created from a
// pooled record gets its statement. The first test is a plain list of kinds and expected classes.
// The second starts from empty records and tells two behaviours apart by the environment's count
// of acquired connections and by the statement left in the record.
TEST(ScriptKinds, ClassBuiltForEachRepositoryType)
{
    // Kinds with a class per database list a refusal first and then SQL Server, Db2, Teradata and
    // Oracle, in that order. The remaining kinds use one class for all of them.
    ExpectClassesBuilt({
        {QX_KIND(TemHeaderTable),
         {kRefused, typeid(TemHeaderTableSqlServer), typeid(TemHeaderTableDb2), typeid(TemHeaderTableTeradata),
          typeid(TemHeaderTableOracle)}},
        {QX_KIND(TemLineTable), Everywhere(typeid(TemLineTable))},
        {QX_KIND(DssParameterTable), Everywhere(typeid(DssParameterTable))},
        {QX_KIND(ZivCliAuditLogTable),
         {kRefused, typeid(ZivCliAuditLogTableSqlServer), typeid(ZivCliAuditLogTableDb2),
          typeid(ZivCliAuditLogTableTeradata), typeid(ZivCliAuditLogTableOracle)}},
        {QX_KIND(ScriptProcRunnerTable), Everywhere(typeid(ScriptProcRunnerTable))},
        {QX_KIND(ScriptLanguageUsageJoin), Everywhere(typeid(ScriptLanguageUsageJoin))},
        {QX_KIND(UIConfigurationsTable),
         {kRefused, typeid(UIConfigurationsTableSqlServer), typeid(UIConfigurationsTableDb2),
          typeid(UIConfigurationsTableTeradata), typeid(UIConfigurationsTableOracle)}},
    });
}

TEST(ScriptKinds, UsageAndUIConfigurationsRunOnTheRecordsStatementOthersAcquire)
{
    RecordingFactory factory(DatabaseType::Oracle);
    Rdbms::PooledConnection empty;
    // This table and the next run on whatever statement the record holds, and must not fill an
    // empty record.
    factory.CreateScriptLanguageUsageJoin(empty)->List();
    factory.CreateUIConfigurationsTable(empty)->List();
    EXPECT_EQ(factory.environment->acquired, 0);
    EXPECT_FALSE(empty.GetStatement()) << "the record stays as it was";

    // Each function makes exactly one call that runs one statement, which the count in the loop
    // relies on.
    const std::function<void(Rdbms::PooledConnection&)> acquiring[] = {
        [&](Rdbms::PooledConnection& r) { factory.CreateTemHeaderTable(r)->List(); },
        [&](Rdbms::PooledConnection& r) { factory.CreateTemLineTable(r)->GetByObjectKey(1); },
        [&](Rdbms::PooledConnection& r) { factory.CreateDssParameterTable(r)->List(); },
        [&](Rdbms::PooledConnection& r) { factory.CreateZivCliAuditLogTable(r)->List(); },
        [&](Rdbms::PooledConnection& r) { factory.CreateScriptProcRunnerTable(r)->Get(); },
    };
    for (const auto& use : acquiring) {
        // A fresh record for each use, so that each table has to acquire for itself and cannot
        // find the statement of the one before.
        Rdbms::PooledConnection record;
        use(record);
        // The cast gives null for a missing statement as well as for one of another type, so the
        // assertion covers both before the pointer is used.
        auto statement = std::dynamic_pointer_cast<RecordingStatement>(record.GetStatement());
        ASSERT_TRUE(statement);
        EXPECT_EQ(statement->executed.size(), 1u) << "runs on the acquired pair's statement";
    }
    // One for each of the five functions; the two calls at the start added none.
    EXPECT_EQ(factory.environment->acquired, 5);
}

}  // namespace
}  // namespace Quorix::Dao::Testing
