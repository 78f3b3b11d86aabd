// Which class the factory builds for each table kind on each repository
// type, and what the pooled forms do with the caller's record.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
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

namespace Quorix::Dao::Testing {
namespace {

template <class Create> std::function<std::type_index(MetadataDaoFactory&)> Built(Create create)
{
    return [create](MetadataDaoFactory& factory) {
        auto table = create(factory);
        return std::type_index(typeid(*table));
    };
}

#define QX_KIND(Kind) #Kind, Built([](MetadataDaoFactory& f) { return f.Create##Kind(nullptr); })

TEST(TableKinds, ClassBuiltForEachRepositoryType)
{
    const std::optional<std::type_index> refused;
    struct Case {
        const char* kind;
        std::function<std::type_index(MetadataDaoFactory&)> create;
        // The class built for the repository types 0, 2, 3, 4 and 5.
        std::vector<std::optional<std::type_index>> built;
    };
    auto everywhere = [](std::type_index plain) { return std::vector<std::optional<std::type_index>>(5, plain); };
    const Case cases[] = {
        {QX_KIND(ScrLineTable), everywhere(typeid(ScrLineTable))},
        {QX_KIND(WrkTaskScrLineTable), everywhere(typeid(WrkTaskScrLineTable))},
        {QX_KIND(WrkAuditLogTable), everywhere(typeid(WrkAuditLogTable))},
        {QX_KIND(WrkErrorLogTable), everywhere(typeid(WrkErrorLogTable))},
        {QX_KIND(WrkDependencyTable), everywhere(typeid(WrkDependencyTable))},
        {QX_KIND(WrkJobCtrlTable), everywhere(typeid(WrkJobCtrlTable))},
        {QX_KIND(WrkJobRunTable), everywhere(typeid(WrkJobRunTable))},
        {QX_KIND(WrkMonJobTable), everywhere(typeid(WrkMonJobTable))},
        {QX_KIND(WrkTaskCtrlTable),
         {refused, typeid(WrkTaskCtrlTableSqlServer), typeid(WrkTaskCtrlTableDb2), typeid(WrkTaskCtrlTableTeradata),
          typeid(WrkTaskCtrlTableOracle)}},
        {QX_KIND(WrkJobDependencyTable),
         {refused, typeid(WrkJobDependencyTableSqlServer), typeid(WrkJobDependencyTableDb2),
          typeid(WrkJobDependencyTableTeradata), typeid(WrkJobDependencyTableOracle)}},
        {QX_KIND(WrkJobThreadTable),
         {refused, typeid(WrkJobThreadTableSqlServer), typeid(WrkJobThreadTableDb2), typeid(WrkJobThreadTableTeradata),
          typeid(WrkJobThreadTableOracle)}},
        {QX_KIND(ScriptLanguageTable),
         {refused, typeid(ScriptLanguageTableSqlServer), typeid(ScriptLanguageTableDb2),
          typeid(ScriptLanguageTableTeradata), typeid(ScriptLanguageTableOracle)}},
        {QX_KIND(ScrHeaderTable),
         {refused, typeid(ScrHeaderTableSqlServer), typeid(ScrHeaderTableDb2), typeid(ScrHeaderTableTeradata),
          typeid(ScrHeaderTableOracle)}},
    };
    const int32_t types[] = {0, 2, 3, 4, 5};
    for (const Case& c : cases) {
        for (size_t i = 0; i < std::size(types); ++i) {
            SCOPED_TRACE(std::string(c.kind) + " on repository type " + std::to_string(types[i]));
            RecordingFactory factory(types[i]);
            if (c.built[i]) {
                EXPECT_EQ(c.create(factory), *c.built[i]);
            } else {
                EXPECT_THROW(c.create(factory), std::runtime_error);
            }
        }
    }
}

TEST(TableKinds, ScriptLanguagesRunOnTheRecordsStatementWithoutAcquiring)
{
    RecordingFactory factory(kSqlServer);
    Rdbms::PooledConnection empty;
    factory.CreateScriptLanguageTable(empty)->List();
    EXPECT_EQ(factory.environment->acquired, 0);
    EXPECT_FALSE(empty.GetStatement()) << "the record stays as it was";

    Rdbms::PooledConnection record;
    factory.CreateScrLineTable(record)->GetByObjectKey(1);
    EXPECT_EQ(factory.environment->acquired, 1) << "other kinds acquire a pair";
    auto statement = std::dynamic_pointer_cast<RecordingStatement>(record.GetStatement());
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->executed.size(), 1u) << "and run on its statement";
}

}  // namespace
}  // namespace Quorix::Dao::Testing
