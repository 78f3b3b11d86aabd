// The frame against a real database: a table class made by the factory on
// the creator's connection to the PostgreSQL fixture, with the SQL text of
// the Teradata dialect (which PostgreSQL runs) and a PostgreSQL insert of
// its own for the key read-back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DaoLib/SingleConnectionDaoFactory.h"
#include "SampleTable.h"
#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "tests/fixtures/OdbcFixture.h"

namespace Quorix::Dao::Testing {
namespace {

// Reads the new key the way an Oracle variant does, from the sequence value
// this session drew.
class SampleTablePostgreSql : public SampleTable {
public:
    using SampleTable::SampleTable;
    // Two statements go out in a fixed order: the insert draws the key from the sequence, then
    // currval reads back what this session drew. PostgreSQL raises an error if currval runs in a
    // session that has not drawn a value yet, so both must use the same connection. The cast is
    // there because currval yields a bigint while the key is a 32-bit integer.
    int32_t Insert(const std::wstring& name, wchar_t status, const Rdbms::TIMESTAMP_STRUCT& changed) override
    {
        return InsertThenSelectKey(Sql() << L"INSERT INTO " << Table(L"qx_sample ")
                                         << L"(smp_name, smp_status, smp_changed)\n"
                                         << L"VALUES (" << Quoted(name) << L", " << Quoted(status) << L", "
                                         << SqlDialect::Db2().TimestampLiteral(changed) << L")",
                                   Sql() << L"SELECT CAST(currval('daolib.qx_sample_smp_key_seq') AS integer)");
    }
    // The key as the INSERT's own result, as SQL Server's OUTPUT INSERTED
    // gives it.
    int32_t InsertReturning(const std::wstring& name)
    {
        // One statement both inserts and yields the key, so no second query is needed. The column
        // smp_changed is left out and therefore stays NULL, which the test relies on below.
        return InsertReturningKey(Sql() << L"INSERT INTO " << Table(L"qx_sample ") << L"(smp_name, smp_status)\n"
                                        << L"VALUES (" << Quoted(name) << L", 'B') RETURNING smp_key");
    }
};

// The using declaration makes Create public here, so a test can name its own table class as the
// one to build.
class PgFactory : public SingleConnectionDaoFactory {
public:
    using MetadataDaoFactory::Create;
    using SingleConnectionDaoFactory::SingleConnectionDaoFactory;
};

class DaoOnPostgreSql : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qxtest::UseOdbcFixture();
        // Dropping the schema first lets the suite run again on a database that still holds an
        // earlier run's tables. The serial column also creates the sequence qx_sample_smp_key_seq,
        // the name that Insert passes to currval.
        qxtest::RunSql(qxtest::PgDsn,
                       {"DROP SCHEMA IF EXISTS daolib CASCADE", "CREATE SCHEMA daolib",
                        "CREATE TABLE daolib.qx_sample (smp_key serial PRIMARY KEY, smp_name varchar(64),"
                        " smp_status char(1), smp_changed timestamp, smp_note varchar(64), smp_label varchar(80))"});
        InitialiseGlobalStatics(qxtest::PgDsn, qxtest::PgUser, "", "postgres", "daolib.", DatabaseType::Teradata, 1);
    }
};

TEST_F(DaoOnPostgreSql, SelectUpdateAndInsertWithKeyReadBack)
{
    // Declared outside the inner block so that the connection is still open when the factory and
    // its tables have been destroyed.
    qxtest::FixtureConnection pg(qxtest::PgDsn);
    {
        PgFactory factory(pg.Environment(), pg.Handle());
        std::shared_ptr<ISampleTable> table = factory.Create<ISampleTable, Plain<SampleTablePostgreSql>>(nullptr);
        // InsertReturning is not part of the interface. The cast to a reference throws
        // std::bad_cast if the factory built some other class.
        auto& postgres = dynamic_cast<SampleTablePostgreSql&>(*table);

        const int32_t first = table->Insert(L"O'Brien", L'A', {2024, 3, 5, 7, 8, 9, 123456789});
        const int32_t second = postgres.InsertReturning(L"Second");
        EXPECT_GT(first, 0);
        // Both inserts draw from one sequence of a fresh table with no other writer: the first key
        // is 1, the second 2, and NextKey must give 3.
        EXPECT_EQ(second, first + 1);
        EXPECT_EQ(table->NextKey(), second + 1);

        std::vector<std::wstring> names;
        // The lower-case search must find the mixed-case name. The checks in the loop would pass
        // unnoticed on an empty result, so the names are collected and compared afterwards.
        for (const SampleTableRow& row : table->GetByName(L"o'brien", 0)) {
            names.push_back(Rdbms::ToWString(row.smp_name));
            EXPECT_EQ(row.smp_key.GetValue(), first);
            EXPECT_EQ(row.smp_changed.GetValue().second, 9);
        }
        EXPECT_EQ(names, std::vector<std::wstring> {L"O'Brien"});

        std::optional<SampleTableRow> byKey = table->GetByKey(second);
        ASSERT_TRUE(byKey);
        EXPECT_EQ(Rdbms::ToWString(byKey->smp_status), L"B");
        EXPECT_TRUE(byKey->smp_changed.IsNull());
        EXPECT_FALSE(table->GetByKey(-5));

        EXPECT_EQ(table->CountNamesContaining(L"Bri"), 1);
        EXPECT_TRUE(table->Touch(first, L"it's"));
        EXPECT_FALSE(table->Touch(second + 100, std::nullopt)) << "an update of no row reports no change";

        Rdbms::PooledConnection record;
        std::shared_ptr<ISampleTable> pooled = factory.Create<ISampleTable, Plain<SampleTablePostgreSql>>(record);
        EXPECT_NE(record.GetConnection(), factory.GetConnection()) << "a pooled pair has a connection of its own";
        // PostgreSQL hides uncommitted rows from other sessions, so finding the row here also
        // shows that the insert was committed.
        ASSERT_TRUE(pooled->GetByKey(first));
    }
    EXPECT_EQ(pg.Query("SELECT smp_note, smp_label FROM daolib.qx_sample ORDER BY smp_key"),
              (std::vector<std::vector<std::string>> {{"it's", "O'Brien*"}, {"NULL", "NULL"}}))
        << "the creator's connection outlives the factory";
}

}  // namespace
}  // namespace Quorix::Dao::Testing
