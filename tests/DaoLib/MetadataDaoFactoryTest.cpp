/*
 * Checks how the factory base chooses a class for the repository's database type and which
 * statement the new object runs on. A creation call names a policy, the policy picks a class or
 * refuses the type, and the object then runs on the caller's statement, on a pooled record's
 * statement or on a new one from the factory's connection. Small table classes reveal their type,
 * statement and finished SQL, while fakes count the statements made and the connections acquired.
 * Tests build their own factories, so those counts start at zero.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/TableBase.h"
#include "FakeRdbms.h"

namespace Quorix::Dao::Testing {
namespace {

// Test-only kinds: one name-bound family and one repository-bound class.
class IMatrixTable {
public:
    virtual ~IMatrixTable() = default;
    // Returned by reference, so that asking adds no owner and a test can compare the use count
    // with 1.
    virtual const std::shared_ptr<Rdbms::IStatement>& RunsOn() const = 0;
    // Shows the table-name prefix and the statement ending in one string, for example "SELECT 1
    // FROM meta.qx_t;" for repository type 2.
    virtual std::wstring Finished(const std::wstring& text) const = 0;
};

class MatrixTable : public NameBoundTable<IMatrixTable> {
public:
    using NameBoundTable::NameBoundTable;
    const std::shared_ptr<Rdbms::IStatement>& RunsOn() const override { return Statement(); }
    std::wstring Finished(const std::wstring& text) const override
    {
        return (Sql() << L"SELECT 1 FROM " << Table(text)).Finish();
    }
};
// The four variants add no behaviour. They are separate types so that typeid of a built object
// tells which slot of the policy was used.
class MatrixTableSqlServer : public MatrixTable {
    using MatrixTable::MatrixTable;
};
class MatrixTableDb2 : public MatrixTable {
    using MatrixTable::MatrixTable;
};
class MatrixTableTeradata : public MatrixTable {
    using MatrixTable::MatrixTable;
};
class MatrixTableOracle : public MatrixTable {
    using MatrixTable::MatrixTable;
};

// Gives the same SQL as MatrixTable through the other base, which refers to the factory's
// repository and does not copy names from it.
class BoundTable : public RepositoryBoundTable<IMatrixTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;
    const std::shared_ptr<Rdbms::IStatement>& RunsOn() const override { return Statement(); }
    std::wstring Finished(const std::wstring& text) const override
    {
        return (Sql() << L"SELECT 1 FROM " << Table(text)).Finish();
    }
    // Returns an address, so that a test can tell the factory's own repository from an equal copy.
    const Rdbms::IMetadataRepository* Descriptor() const { return &Repository(); }
};

// Opens the base's creation templates to the tests and keeps its fakes public, so that their
// counters can be read after a call.
class TestFactory : public MetadataDaoFactory {
public:
    explicit TestFactory(int32_t type, std::wstring tablePrefix = L"meta.")
        : repository(FakeRepository::OfType(type, std::move(tablePrefix))),
          environment(std::make_shared<FakeEnvironment>()), connection(std::make_shared<FakeConnection>(environment))
    {
    }

    // Hands out the member itself, so a repository-bound object must not be used after this
    // factory is gone.
    const Rdbms::IMetadataRepository& GetMetadataRepository() const override { return repository; }
    std::shared_ptr<Rdbms::IConnection> GetConnection() const override { return connection; }

    using MetadataDaoFactory::Create;
    using MetadataDaoFactory::CreateOnRecordStatement;

    QX_DAO_DECLARE_CREATION_PAIR(MatrixTable, IMatrixTable)
    QX_DAO_DECLARE_CREATION_PAIR(RecordMatrixTable, IMatrixTable)

    FakeRepository repository;
    // Must stay declared before connection: members are initialised in declaration order, and the
    // connection is made from this pointer.
    std::shared_ptr<FakeEnvironment> environment;
    std::shared_ptr<FakeConnection> connection;
};

using AllFour = PerDatabase<MatrixTableSqlServer, MatrixTableDb2, MatrixTableTeradata, MatrixTableOracle>;

// Defines both overloads of each pair, one for a statement and one for a pooled record. The record
// overload refills its record in the first pair and takes the record's statement as it stands in
// the second.
QX_DAO_CREATION_PAIR(TestFactory, MatrixTable, IMatrixTable, AllFour)
QX_DAO_CREATION_PAIR_ON_RECORD_STATEMENT(TestFactory, RecordMatrixTable, IMatrixTable,
                                         PerDatabase<MatrixTableSqlServer, Refused, Refused, MatrixTableOracle>)

using Creation = std::function<std::shared_ptr<IMatrixTable>(TestFactory&, const MetadataDaoFactory::StatementPtr&)>;

// The policy is a template argument, fixed at compile time. Wrapping the call in a Creation gives
// the policies one type, so they fit in one table of cases.
template <class Choice> Creation CreationOf()
{
    return [](TestFactory& factory, const MetadataDaoFactory::StatementPtr& statement) {
        return factory.Create<IMatrixTable, Choice>(statement);
    };
}

TEST(MetadataDaoFactory, VariantSelectionMatrix)
{
    const std::type_index plain = typeid(MatrixTable), sqlServer = typeid(MatrixTableSqlServer),
                          db2 = typeid(MatrixTableDb2), teradata = typeid(MatrixTableTeradata),
                          oracle = typeid(MatrixTableOracle);
    // An empty optional in a case marks a type that must be refused.
    const std::optional<std::type_index> refused;
    struct Case {
        const char* policy;
        Creation create;
        // The class built for the repository types 0, 2, 3, 4 and 5.
        std::vector<std::optional<std::type_index>> built;
    };
    // PerDatabase takes its classes in the order SQL Server, Db2, Teradata, Oracle, which are the
    // types 2, 3, 4 and 5. Type 0 has no slot there and is refused, while the plain policies build
    // on it too.
    const Case cases[] = {
        {"no variants", CreationOf<Plain<MatrixTable>>(), {plain, plain, plain, plain, plain}},
        {"all four variants", CreationOf<AllFour>(), {refused, sqlServer, db2, teradata, oracle}},
        {"no Db2 variant",
         CreationOf<PerDatabase<MatrixTableSqlServer, Refused, MatrixTableTeradata, MatrixTableOracle>>(),
         {refused, sqlServer, refused, teradata, oracle}},
        {"SQL Server only",
         CreationOf<PerDatabase<MatrixTableSqlServer, Refused, Refused, Refused>>(),
         {refused, sqlServer, refused, refused, refused}},
        {"Teradata only",
         CreationOf<PerDatabase<Refused, Refused, MatrixTable, Refused>>(),
         {refused, refused, refused, plain, refused}},
        {"Teradata variant or plain",
         CreationOf<TeradataOrPlain<MatrixTable, MatrixTableTeradata>>(),
         {plain, plain, plain, teradata, plain}},
    };
    const int32_t types[] = {0, 2, 3, 4, 5};
    for (const Case& c : cases) {
        for (size_t i = 0; i < std::size(types); ++i) {
            SCOPED_TRACE(std::string(c.policy) + " on repository type " + std::to_string(types[i]));
            // A new factory for each combination keeps statements of earlier cases out of the
            // emptiness check below.
            TestFactory factory(types[i]);
            if (c.built[i]) {
                std::shared_ptr<IMatrixTable> table = c.create(factory, nullptr);
                ASSERT_TRUE(table);
                // IMatrixTable has virtual functions, so typeid of the dereferenced pointer gives
                // the class that was really built.
                EXPECT_EQ(std::type_index(typeid(*table)), *c.built[i]);
            } else {
                try {
                    c.create(factory, nullptr);
                    ADD_FAILURE() << "no refusal";
                } catch (const std::runtime_error& error) {
                    EXPECT_STREQ(error.what(), "Unsupported metadata repository type");
                }
                // The class must be chosen before a statement is requested, or a refusal would
                // leave one behind.
                EXPECT_TRUE(factory.connection->statements.empty()) << "a refused request made a statement";
            }
        }
    }
}

TEST(MetadataDaoFactory, EmptyStatementGetsANewOneEachTimeAGivenOneIsShared)
{
    TestFactory factory(2);
    std::shared_ptr<IMatrixTable> first = factory.Create<IMatrixTable, AllFour>(nullptr);
    std::shared_ptr<IMatrixTable> second = factory.Create<IMatrixTable, AllFour>(nullptr);
    ASSERT_EQ(factory.connection->statements.size(), 2u);
    EXPECT_NE(first->RunsOn(), second->RunsOn());
    EXPECT_EQ(first->RunsOn()->GetConnection(), factory.connection);
    // The connection's list has two entries by now, yet it must not own them, or this count would
    // be higher.
    EXPECT_EQ(first->RunsOn().use_count(), 1) << "only the object holds its default statement";

    std::shared_ptr<Rdbms::IStatement> given = std::make_shared<RecordingStatement>();
    std::shared_ptr<IMatrixTable> onGiven = factory.Create<IMatrixTable, Plain<BoundTable>>(given);
    std::shared_ptr<IMatrixTable> alsoOnGiven = factory.Create<IMatrixTable, AllFour>(given);
    EXPECT_EQ(onGiven->RunsOn(), given);
    EXPECT_EQ(alsoOnGiven->RunsOn(), given);
    // Still the two from the start: neither creation on the given statement went to the
    // connection.
    EXPECT_EQ(factory.connection->statements.size(), 2u);

    onGiven.reset();
    // A weak pointer watches the statement without owning it, so once given is reset alsoOnGiven
    // is the last owner.
    std::weak_ptr<Rdbms::IStatement> watch = given;
    given.reset();
    EXPECT_FALSE(watch.expired()) << "the remaining object keeps the shared statement";
    alsoOnGiven.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(MetadataDaoFactory, NameBoundObjectsKeepCopiesRepositoryBoundOnesTheDescriptor)
{
    std::shared_ptr<IMatrixTable> named;
    std::shared_ptr<IMatrixTable> bound;
    {
        // The inner scope ends the factory and its repository while both objects live on. After it
        // only named may be used, since bound refers to the destroyed repository.
        TestFactory factory(2, L"meta.");
        named = factory.Create<IMatrixTable, AllFour>(nullptr);
        bound = factory.Create<IMatrixTable, Plain<BoundTable>>(nullptr);
        EXPECT_EQ(dynamic_cast<BoundTable&>(*bound).Descriptor(), &factory.GetMetadataRepository());
        EXPECT_EQ(bound->Finished(L"qx_t"), L"SELECT 1 FROM meta.qx_t;");
    }
    EXPECT_EQ(named->Finished(L"qx_t"), L"SELECT 1 FROM meta.qx_t;") << "names outlive the factory";

    // An Oracle statement ends without a semicolon, and an empty prefix leaves the bare table
    // name.
    TestFactory oracle(5, L"");
    std::shared_ptr<IMatrixTable> onOracle = oracle.Create<IMatrixTable, AllFour>(nullptr);
    EXPECT_EQ(onOracle->Finished(L"qx_t"), L"SELECT 1 FROM qx_t");
}

TEST(MetadataDaoFactory, PooledFormRefillsTheRecordFirst)
{
    TestFactory factory(2);
    Rdbms::PooledConnection record;
    std::shared_ptr<IMatrixTable> table = factory.Create<IMatrixTable, AllFour>(record);
    EXPECT_EQ(factory.environment->acquired, 1);
    EXPECT_EQ(factory.environment->lastDataSource, L"QxRepository");
    ASSERT_TRUE(record.GetStatement());
    EXPECT_EQ(table->RunsOn(), record.GetStatement());
    EXPECT_TRUE(factory.connection->statements.empty()) << "a pooled object never runs on the factory's connection";

    Rdbms::PooledConnection refusedRecord;
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // arguments.
    EXPECT_THROW((factory.Create<IMatrixTable, PerDatabase<Refused, Refused, MatrixTable, Refused>>(refusedRecord)),
                 std::runtime_error);
    // Type 2 has a Refused slot here, yet the count goes from 1 to 2. This is the reverse of the
    // statement form, where a refusal comes before anything is made.
    EXPECT_EQ(factory.environment->acquired, 2);
    EXPECT_TRUE(refusedRecord.GetStatement()) << "the refusal comes after the refill";
}

TEST(MetadataDaoFactory, RecordStatementFormLeavesTheRecordAlone)
{
    TestFactory factory(4);
    Rdbms::PooledConnection empty;
    // An empty record is no error in this form: the object gets a new statement from the factory's
    // connection, and the record stays empty.
    std::shared_ptr<IMatrixTable> onDefault = factory.CreateOnRecordStatement<IMatrixTable, AllFour>(empty);
    EXPECT_EQ(factory.environment->acquired, 0);
    EXPECT_FALSE(empty.GetStatement());
    EXPECT_EQ(factory.connection->statements.size(), 1u);

    auto statement = std::make_shared<RecordingStatement>();
    Rdbms::PooledConnection holding(nullptr, nullptr, nullptr, statement, 0);
    std::shared_ptr<IMatrixTable> onRecord = factory.CreateOnRecordStatement<IMatrixTable, AllFour>(holding);
    EXPECT_EQ(onRecord->RunsOn(), statement);
    EXPECT_EQ(factory.environment->acquired, 0);
}

TEST(MetadataDaoFactory, DeclaredCreationPairsUseTheirForms)
{
    TestFactory factory(5);
    // A null pointer can only mean the statement overload, since the other one takes a record by
    // reference.
    EXPECT_EQ(typeid(*factory.CreateMatrixTable(nullptr)), typeid(MatrixTableOracle));
    Rdbms::PooledConnection record;
    EXPECT_EQ(typeid(*factory.CreateMatrixTable(record)), typeid(MatrixTableOracle));
    // Comes from the second call alone; the first ran on the factory's connection.
    EXPECT_EQ(factory.environment->acquired, 1);

    Rdbms::PooledConnection untouched;
    EXPECT_EQ(typeid(*factory.CreateRecordMatrixTable(untouched)), typeid(MatrixTableOracle));
    EXPECT_EQ(factory.environment->acquired, 1);
    EXPECT_FALSE(untouched.GetStatement());

    TestFactory db2(3);
    EXPECT_THROW(db2.CreateRecordMatrixTable(nullptr), std::runtime_error);
}

// Holds whatever connection it is given, null included. Its repository type is fixed at 2, for
// which AllFour has a class, so a refused type cannot be the cause of an error.
class LostFactory : public MetadataDaoFactory {
public:
    explicit LostFactory(std::shared_ptr<Rdbms::IConnection> connection) : m_connection(std::move(connection)) { }
    const Rdbms::IMetadataRepository& GetMetadataRepository() const override { return m_repository; }
    std::shared_ptr<Rdbms::IConnection> GetConnection() const override { return m_connection; }
    using MetadataDaoFactory::Create;

private:
    FakeRepository m_repository = FakeRepository::OfType(2);
    std::shared_ptr<Rdbms::IConnection> m_connection;
};

TEST(MetadataDaoFactory, MissingConnectionOrEnvironmentIsReported)
{
    // Compares the message because both failures, like a refused type, are std::runtime_error and
    // the type alone would not tell them apart.
    auto expectError = [](const std::function<void()>& create, const char* message) {
        try {
            create();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), message);
        }
    };
    LostFactory noConnection(nullptr);
    Rdbms::PooledConnection record;
    expectError([&] { noConnection.Create<IMatrixTable, AllFour>(nullptr); },
                "Unable to retrieve an active connection");
    // The pooled form reaches the environment through the connection, so a missing connection is
    // reported first.
    expectError([&] { noConnection.Create<IMatrixTable, AllFour>(record); }, "Unable to retrieve an active connection");

    LostFactory noEnvironment(std::make_shared<FakeConnection>(nullptr));
    expectError([&] { noEnvironment.Create<IMatrixTable, AllFour>(record); },
                "Unable to retrieve an active environment");
    // The same record went through both failed refills and must still hold no statement.
    EXPECT_FALSE(record.GetStatement());
}

}  // namespace
}  // namespace Quorix::Dao::Testing
