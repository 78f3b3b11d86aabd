// Which class the factory builds for each table kind on each repository
// type, and what the pooled forms do with the caller's record.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Scripts/ScrHeaderTable.h"
#include "DaoLib/Scripts/ScrLineTable.h"
#include "DaoLib/Scripts/ScriptLanguageTable.h"
#include "DaoLib/Work/WrkDependencyTable.h"
#include "DaoLib/Work/WrkJobCtrlTable.h"
#include "DaoLib/Work/WrkJobDependencyTable.h"
#include "DaoLib/Work/WrkJobRunTable.h"
#include "DaoLib/Work/WrkJobThreadTable.h"
#include "DaoLib/Work/WrkLogTables.h"
#include "DaoLib/Work/WrkMonJobTable.h"
#include "DaoLib/Work/WrkTaskCtrlTable.h"
#include "DaoLib/Work/WrkTaskScrLineTable.h"
#include "TableGolden.h"
#include "tests/DaoLib/ClassesBuilt.h"

namespace Quorix::Dao::Testing {
namespace {

// A list in braces gives one entry per repository type by position: first a refusal, then SQL
// Server, DB2, Teradata and Oracle. A new entry must keep this order, or the test asks one
// database for another's class. Everywhere is for kinds that one class serves without a dialect
// subclass.
TEST(TableKinds, ClassBuiltForEachRepositoryType)
{
    ExpectClassesBuilt({
        {QX_KIND(ScrLineTable), Everywhere(typeid(ScrLineTable))},
        {QX_KIND(WrkTaskScrLineTable), Everywhere(typeid(WrkTaskScrLineTable))},
        {QX_KIND(WrkAuditLogTable), Everywhere(typeid(WrkAuditLogTable))},
        {QX_KIND(WrkErrorLogTable), Everywhere(typeid(WrkErrorLogTable))},
        {QX_KIND(WrkDependencyTable), Everywhere(typeid(WrkDependencyTable))},
        {QX_KIND(WrkJobCtrlTable), Everywhere(typeid(WrkJobCtrlTable))},
        {QX_KIND(WrkJobRunTable), Everywhere(typeid(WrkJobRunTable))},
        {QX_KIND(WrkMonJobTable), Everywhere(typeid(WrkMonJobTable))},
        {QX_KIND(WrkTaskCtrlTable),
         {kRefused, typeid(WrkTaskCtrlTableSqlServer), typeid(WrkTaskCtrlTableDb2), typeid(WrkTaskCtrlTableTeradata),
          typeid(WrkTaskCtrlTableOracle)}},
        {QX_KIND(WrkJobDependencyTable),
         {kRefused, typeid(WrkJobDependencyTableSqlServer), typeid(WrkJobDependencyTableDb2),
          typeid(WrkJobDependencyTableTeradata), typeid(WrkJobDependencyTableOracle)}},
        {QX_KIND(WrkJobThreadTable),
         {kRefused, typeid(WrkJobThreadTableSqlServer), typeid(WrkJobThreadTableDb2), typeid(WrkJobThreadTableTeradata),
          typeid(WrkJobThreadTableOracle)}},
        {QX_KIND(ScriptLanguageTable),
         {kRefused, typeid(ScriptLanguageTableSqlServer), typeid(ScriptLanguageTableDb2),
          typeid(ScriptLanguageTableTeradata), typeid(ScriptLanguageTableOracle)}},
        {QX_KIND(ScrHeaderTable),
         {kRefused, typeid(ScrHeaderTableSqlServer), typeid(ScrHeaderTableDb2), typeid(ScrHeaderTableTeradata),
          typeid(ScrHeaderTableOracle)}},
    });
}

TEST(TableKinds, ScriptLanguagesRunOnTheRecordsStatementWithoutAcquiring)
{
    // The record passed here holds no statement, so List has to come back without throwing and
    // without filling the record. The environment counts acquired pairs, which is how a hidden
    // acquisition would show.
    RecordingFactory factory(DatabaseType::SqlServer);
    Rdbms::PooledConnection empty;
    factory.CreateScriptLanguageTable(empty)->List();
    EXPECT_EQ(factory.environment->acquired, 0);
    EXPECT_FALSE(empty.GetStatement()) << "the record stays as it was";

    // The counterpart with another kind on the same factory: the count goes from 0 to 1, and the
    // acquired statement is put into the caller's record, where the test then finds it.
    Rdbms::PooledConnection record;
    factory.CreateScrLineTable(record)->GetByObjectKey(1);
    EXPECT_EQ(factory.environment->acquired, 1) << "other kinds acquire a pair";
    // The cast gives null both for a record left empty and for a statement of another class, so
    // the assertion has to stop the test before the statement is used.
    auto statement = std::dynamic_pointer_cast<RecordingStatement>(record.GetStatement());
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->executed.size(), 1u) << "and run on its statement";
}

}  // namespace
}  // namespace Quorix::Dao::Testing
