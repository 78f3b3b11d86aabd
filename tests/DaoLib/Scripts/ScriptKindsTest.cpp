// Which class the factory builds for each template, parameter, audit-log,
// runner-settings, usage and UI-configuration kind, and what their pooled
// forms do with the caller's record.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "DaoLib/Scripts/DssParameterTable.h"
#include "DaoLib/Scripts/ScriptLanguageUsageJoin.h"
#include "DaoLib/Scripts/ScriptProcRunnerTable.h"
#include "DaoLib/Scripts/TemHeaderTable.h"
#include "DaoLib/Scripts/TemLineTable.h"
#include "DaoLib/Scripts/UIConfigurationsTable.h"
#include "DaoLib/Scripts/ZivCliAuditLogTable.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

using Built = std::vector<std::optional<std::type_index>>;  // on types 0, 2, 3, 4, 5

#define QX_KIND(Kind)                                                                                                  \
#Kind, [](MetadataDaoFactory& f) {                                                                                 \
        auto table = f.Create##Kind(nullptr);                                                                          \
        return std::type_index(typeid(*table));                                                                        \
    }

template <class Plain> Built Everywhere()
{
    return Built(5, std::type_index(typeid(Plain)));
}

template <class SqlServer, class Db2, class Teradata, class Oracle> Built PerDatabase()
{
    return {std::nullopt, typeid(SqlServer), typeid(Db2), typeid(Teradata), typeid(Oracle)};
}

TEST(ScriptKinds, ClassBuiltForEachRepositoryType)
{
    struct Case {
        const char* kind;
        std::function<std::type_index(MetadataDaoFactory&)> create;
        Built built;
    };
    const Case cases[] = {
        {QX_KIND(TemHeaderTable),
         PerDatabase<TemHeaderTableSqlServer, TemHeaderTableDb2, TemHeaderTableTeradata, TemHeaderTableOracle>()},
        {QX_KIND(TemLineTable), Everywhere<TemLineTable>()},
        {QX_KIND(DssParameterTable), Everywhere<DssParameterTable>()},
        {QX_KIND(ZivCliAuditLogTable),
         PerDatabase<ZivCliAuditLogTableSqlServer, ZivCliAuditLogTableDb2, ZivCliAuditLogTableTeradata,
                     ZivCliAuditLogTableOracle>()},
        {QX_KIND(ScriptProcRunnerTable), Everywhere<ScriptProcRunnerTable>()},
        {QX_KIND(ScriptLanguageUsageJoin), Everywhere<ScriptLanguageUsageJoin>()},
        {QX_KIND(UIConfigurationsTable),
         PerDatabase<UIConfigurationsTableSqlServer, UIConfigurationsTableDb2, UIConfigurationsTableTeradata,
                     UIConfigurationsTableOracle>()},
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

TEST(ScriptKinds, UsageAndUIConfigurationsRunOnTheRecordsStatementOthersAcquire)
{
    RecordingFactory factory(kOracle);
    Rdbms::PooledConnection empty;
    factory.CreateScriptLanguageUsageJoin(empty)->List();
    factory.CreateUIConfigurationsTable(empty)->List();
    EXPECT_EQ(factory.environment->acquired, 0);
    EXPECT_FALSE(empty.GetStatement()) << "the record stays as it was";

    const std::function<void(Rdbms::PooledConnection&)> acquiring[] = {
        [&](Rdbms::PooledConnection& r) { factory.CreateTemHeaderTable(r)->List(); },
        [&](Rdbms::PooledConnection& r) { factory.CreateTemLineTable(r)->GetByObjectKey(1); },
        [&](Rdbms::PooledConnection& r) { factory.CreateDssParameterTable(r)->List(); },
        [&](Rdbms::PooledConnection& r) { factory.CreateZivCliAuditLogTable(r)->List(); },
        [&](Rdbms::PooledConnection& r) { factory.CreateScriptProcRunnerTable(r)->Get(); },
    };
    for (const auto& use : acquiring) {
        Rdbms::PooledConnection record;
        use(record);
        auto statement = std::dynamic_pointer_cast<RecordingStatement>(record.GetStatement());
        ASSERT_TRUE(statement);
        EXPECT_EQ(statement->executed.size(), 1u) << "runs on the acquired pair's statement";
    }
    EXPECT_EQ(factory.environment->acquired, 5);
}

}  // namespace
}  // namespace Quorix::Dao::Testing
