#pragma once
// Table classes against the PostgreSQL fixture: each test gets a schema of
// its own with the sandbox tables and the SQL files it names, and factories
// on the fixture's connection. PostgreSQL runs the Teradata texts, so
// `factory` takes the repository for Teradata. Reads bind every column, so
// a column whose name, width or type is off fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DaoLib/ColumnValues.h"
#include "DaoLib/SingleConnectionDaoFactory.h"
#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/TextConversion.h"
#include "tests/DaoLib/RepositorySchema.h"
#include "tests/DaoLib/WithoutLockModifier.h"

namespace Quorix::Dao::Testing {

using Rows = std::vector<std::vector<std::string>>;

// A value as the tests compare it: "NULL", the number or the text.
inline std::string Value(const IntegerColumn& value)
{
    return value.IsNull() ? "NULL" : std::to_string(value.GetValue());
}
inline std::string Value(const TextColumn& value)
{
    return value.IsNull() ? "NULL" : ToUtf8(Rdbms::ToWString(value));
}

// A factory on the fixture's connection whose statements leave Teradata's
// lock modifier out (WithoutLockModifier.h).
class PostgreSqlDaoFactory final : public SingleConnectionDaoFactory {
public:
    PostgreSqlDaoFactory(Rdbms::SQLHENV environment, Rdbms::SQLHDBC connection)
        : SingleConnectionDaoFactory(environment, connection),
          connection_(std::make_shared<ConnectionWithoutLockModifier>(SingleConnectionDaoFactory::GetConnection()))
    {
    }

    std::shared_ptr<Rdbms::IConnection> GetConnection() const override { return connection_; }

private:
    std::shared_ptr<Rdbms::IConnection> connection_;
};

class RepositoryOnPostgreSql : public testing::Test {
protected:
    static void SetUpTestSuite() { qxtest::UseOdbcFixture(); }

    // The test's schema with the sandbox and shared tables and the SQL files, named
    // from tests/DaoLib ("Olap/cubes.sql"); `factory` on it.
    void UseTables(const std::vector<std::string>& sqlFiles = {})
    {
        std::vector<std::string> paths;
        for (const std::string& file : sqlFiles)
            paths.push_back(QX_DAO_TESTS_DIR "/" + file);
        schema = std::make_unique<RepositorySchema>(pg, SchemaForCurrentTest(), paths);
        factory = FactoryFor(DatabaseType::Teradata);
    }

    // A factory whose repository has the type and reaches the test's schema.
    std::unique_ptr<SingleConnectionDaoFactory> FactoryFor(int32_t repositoryType)
    {
        InitialiseGlobalStatics(qxtest::PgDsn, qxtest::PgUser, "", "postgres", schema->Prefix(), repositoryType, 1);
        return std::make_unique<PostgreSqlDaoFactory>(pg.Environment(), pg.Handle());
    }

    // One column of every row, in the order read: texts (NULL as the empty
    // text), numbers (NULL as -999) and numbers in any order.
    template <class Row, class Column> static std::vector<std::wstring> Texts(RowSet<Row> rows, Column column)
    {
        return CollectRows(rows, [column](const Row& row) { return Rdbms::ToWString(row.*column); });
    }
    template <class Row, class Column> static std::vector<int32_t> Numbers(RowSet<Row> rows, Column column)
    {
        return CollectRows(rows, [column](const Row& row) { return ValueOr(row.*column, -999); });
    }
    template <class Row, class Column> static std::multiset<int32_t> NumberSet(RowSet<Row> rows, Column column)
    {
        const std::vector<int32_t> numbers = Numbers(std::move(rows), column);
        return {numbers.begin(), numbers.end()};
    }

    // The chosen columns of every row, in the order read or sorted.
    template <class Row, class... Columns> static Rows Read(RowSet<Row> rows, Columns... columns)
    {
        return CollectRows(rows,
                           [columns...](const Row& row) { return std::vector<std::string> {Value(row.*columns)...}; });
    }
    template <class Row, class... Columns> static Rows Sorted(RowSet<Row> rows, Columns... columns)
    {
        Rows values = Read(std::move(rows), columns...);
        std::sort(values.begin(), values.end());
        return values;
    }

    qxtest::FixtureConnection pg {qxtest::PgDsn};
    std::unique_ptr<RepositorySchema> schema;
    std::unique_ptr<SingleConnectionDaoFactory> factory;
};

}  // namespace Quorix::Dao::Testing
