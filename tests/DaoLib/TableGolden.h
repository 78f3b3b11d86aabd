#pragma once
// Golden SQL texts of a table kind: each case runs one operation on an
// object the factory made on a recording statement, for one repository type
// or for all four, and compares the texts the statement was given. Expected
// texts carry no terminator; ";" is added for every database but Oracle.
// The table-name prefix is "meta."; a statement's first fetch yields 42.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SqlDialect.h"
#include "FakeRdbms.h"
#include "common/DatabaseTypes.h"

namespace Quorix::Dao::Testing {

inline constexpr int32_t kEveryDatabase = -1;

// A factory over a plain repository descriptor and a connection that makes
// recording statements.
class RecordingFactory final : public MetadataDaoFactory {
public:
    explicit RecordingFactory(int32_t type)
        : repository(FakeRepository::OfType(type, L"meta.")), environment(std::make_shared<FakeEnvironment>()),
          connection(std::make_shared<FakeConnection>(environment))
    {
    }

    const Rdbms::IMetadataRepository& GetMetadataRepository() const override { return repository; }
    std::shared_ptr<Rdbms::IConnection> GetConnection() const override { return connection; }

    FakeRepository repository;
    std::shared_ptr<FakeEnvironment> environment;
    std::shared_ptr<FakeConnection> connection;
};

template <class Interface> struct GoldenCase {
    std::string operation;
    int32_t type;  // a repository type, or kEveryDatabase
    std::function<void(Interface&)> run;
    std::vector<std::wstring> statements;
};

// A caller's timestamp as the repository type writes it.
inline std::wstring Stamp(int32_t type, const Rdbms::TIMESTAMP_STRUCT& timestamp)
{
    return SqlDialect::ForRepositoryType(type).TimestampLiteral(timestamp);
}

// The SQL Server statement that runs an INSERT whose OUTPUT clause puts the
// new key into @QxNewKey, and selects it.
inline std::wstring SqlServerKeyBatch(const std::wstring& insert)
{
    std::wstring doubled;
    for (wchar_t c : L"SET NOCOUNT ON; DECLARE @QxNewKey TABLE (k INT); " + insert + L"; SELECT k FROM @QxNewKey")
        doubled += c == L'\'' ? L"''" : std::wstring(1, c);
    return L"EXEC sp_executesql N'" + doubled + L"'";
}

template <class Interface>
using Creation =
    std::function<std::shared_ptr<Interface>(MetadataDaoFactory&, const MetadataDaoFactory::StatementPtr&)>;

// The creation of a kind on the given statement: QX_CREATE(WrkJobCtrlTable).
#define QX_CREATE(Kind)                                                                                                \
    [](MetadataDaoFactory& f, const MetadataDaoFactory::StatementPtr& s) { return f.Create##Kind(s); }

// The start of a select of a row's every column from a table, as the table
// classes write it.
template <class Row> std::wstring SelectFrom(const std::wstring& table)
{
    return L"SELECT " + SelectColumnList<Row>() + L"\nFROM meta." + table + L"\n";
}

template <class Interface>
void ExpectGoldenTexts(const Creation<Interface>& create, const std::vector<GoldenCase<Interface>>& cases)
{
    for (const GoldenCase<Interface>& golden : cases) {
        const std::vector<int32_t> types = golden.type == kEveryDatabase
            ? std::vector<int32_t> {DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Teradata,
                                    DatabaseType::Oracle}
            : std::vector<int32_t> {golden.type};
        for (int32_t type : types) {
            SCOPED_TRACE(golden.operation + " on repository type " + std::to_string(type));
            RecordingFactory factory(type);
            auto statement = std::make_shared<RecordingStatement>();
            statement->connection = factory.connection;
            statement->rows = {{42}};  // a key query's answer
            std::shared_ptr<Interface> table = create(factory, statement);

            golden.run(*table);

            std::vector<std::wstring> expected;
            for (const std::wstring& text : golden.statements)
                expected.push_back(text + (type == DatabaseType::Oracle ? L"" : L";"));
            EXPECT_EQ(statement->executed, expected);
        }
    }
}

}  // namespace Quorix::Dao::Testing
