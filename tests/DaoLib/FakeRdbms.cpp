/*
 * Plays a database for the table tests without opening one: answers are scripted ahead and the
 * traffic is kept for checking. A test queues rows and results on a statement, a table class binds
 * its buffers through BindColumns, and Fetch then writes the next row into them. Execute also
 * hands its SQL to the capture, under the kind declared for the shared data source name. Claims
 * mark which reader a result belongs to, so a late release cannot unbind a newer one. Connections
 * note transaction calls on those of their statements that still live.
 */
#include "FakeRdbms.h"

#include <cstring>

#include "common/TextConversion.h"
#include "rdbms/CompoundDataType.h"
#include "rdbms/ScalarDataType.h"
#include "tests/fixtures/SqlCapture.h"

namespace Quorix::Dao::Testing {
namespace {

// The data source of every fake repository.
const std::wstring fakeDataSource = L"QxRepository";

// The buffer must be allocated before this, which BindColumns does. The indicator ends up as the
// NULL mark or the length in bytes.
void WriteValue(const ColumnDescriptor& column, const FakeValue& value)
{
    Rdbms::IDataType& buffer = *column.buffer;
    if (std::holds_alternative<std::monostate>(value)) {
        *buffer.GetIndicator() = Rdbms::SQL_NULL_DATA;
    } else if (const int32_t* number = std::get_if<int32_t>(&value)) {
        std::memcpy(buffer.GetBuffer(), number, sizeof *number);
        *buffer.GetIndicator() = sizeof *number;
    } else {
        // Written as a driver does: as much as fits, and the whole length.
        const std::wstring& text = std::get<std::wstring>(value);
        auto* characters = static_cast<Rdbms::SQLWCHAR*>(buffer.GetBuffer());
        const size_t room = static_cast<size_t>(buffer.GetBufferSize()) / sizeof(Rdbms::SQLWCHAR);
        size_t i = 0;
        // The last slot is kept for the terminator. With room for 2 characters, "PP" is stored as
        // "P" while the indicator gives the length of both, which is how a reader can tell that
        // the text was cut.
        for (; i < text.size() && i + 1 < room; ++i)
            characters[i] = static_cast<Rdbms::SQLWCHAR>(text[i]);
        characters[i] = 0;
        *buffer.GetIndicator() = static_cast<Rdbms::SQLLEN>(text.size() * sizeof(Rdbms::SQLWCHAR));
    }
}

}  // namespace

FakeRepository::FakeRepository(int32_t type, std::wstring tablePrefix, std::wstring terminator)
    : m_type(type), m_tablePrefix(std::move(tablePrefix)), m_terminator(std::move(terminator)),
      m_dataSource(fakeDataSource)
{
    qxtest::DeclareSqlKind(ToUtf8(m_dataSource), type);
}

Rdbms::StatementResult RecordingStatement::Execute(const std::wstring& sql)
{
    qxtest::CaptureSql(qxtest::DeclaredSqlKind(ToUtf8(fakeDataSource)), ToUtf8(sql));
    calls.push_back(L"Execute " + sql);
    executed.push_back(sql);
    // The values are copied now, since the caller's buffers may change or go away after the call.
    std::vector<std::wstring> parameters;
    std::vector<std::optional<int32_t>> types;
    for (const Rdbms::ParameterDescriptor& parameter : boundParameters) {
        parameters.push_back(Rdbms::ToWString(dynamic_cast<const Rdbms::WStringDataType&>(*parameter.buffer)));
        types.push_back(parameter.sqlType);
    }
    executedParameters.push_back(std::move(parameters));
    executedParameterTypes.push_back(std::move(types));
    // A new result voids the earlier claim, so releasing that claim later leaves the bindings
    // alone.
    m_currentClaim = 0;
    if (executeResults.empty())
        return Rdbms::StatementResult::Success;
    Rdbms::StatementResult result = executeResults.front();
    executeResults.pop_front();
    return result;
}

Rdbms::StatementResult RecordingStatement::Fetch()
{
    calls.push_back(L"Fetch");
    if (rows.empty())
        return Rdbms::StatementResult::NoData;
    const FakeRow row = rows.front();
    rows.pop_front();
    // Stops at the shorter of the two: buffers past the end of the row keep what they held.
    for (size_t i = 0; i < bound.size() && i < row.size(); ++i)
        WriteValue(bound[i], row[i]);
    return Rdbms::StatementResult::Success;
}

void RecordingStatement::BindColumns(const ColumnDescriptors& columns)
{
    calls.push_back(L"BindColumns " + std::to_wstring(columns.size()));
    for (const ColumnDescriptor& column : columns)
        column.buffer->Allocate(column.width, column.truncation);
    bound = columns;
}

void RecordingStatement::BindParameters(const std::vector<Rdbms::ParameterDescriptor>& parameters)
{
    calls.push_back(L"BindParameters " + std::to_wstring(parameters.size()));
    for (const Rdbms::ParameterDescriptor& parameter : parameters) {
        // Checked before anything is stored, so a refusal keeps the earlier parameters. Execute
        // relies on this for its cast by reference.
        if (!dynamic_cast<const Rdbms::WStringDataType*>(parameter.buffer))
            throw std::logic_error("only text parameters are recorded");
    }
    boundParameters = parameters;
}

RecordingStatement::ResultClaim RecordingStatement::ClaimResult()
{
    calls.push_back(L"Claim");
    // Numbers start at 1 and are not handed out twice, which leaves 0 free to mean that no claim
    // is open.
    m_currentClaim = ++m_lastClaim;
    return m_currentClaim;
}

void RecordingStatement::ReleaseResult(ResultClaim claim) noexcept
{
    calls.push_back(L"Release");
    if (claim != m_currentClaim)
        return;
    bound.clear();
    m_currentClaim = 0;
}

std::shared_ptr<Rdbms::IConnection> FakeEnvironment::CreateConnection(const std::wstring&, const std::wstring&,
                                                                      const std::wstring&, int32_t)
{
    throw std::logic_error("the factory makes no connection of its own");
}

Rdbms::PooledConnection FakeEnvironment::AcquirePooledConnection(const std::wstring& dataSource, const std::wstring&,
                                                                 const std::wstring&, int32_t)
{
    ++acquired;
    lastDataSource = dataSource;
    // Must be owned by a shared_ptr, since CreateStatement calls shared_from_this.
    auto connection = std::make_shared<FakeConnection>(nullptr);
    return Rdbms::PooledConnection(nullptr, nullptr, connection, connection->CreateStatement(), 0);
}

std::shared_ptr<Rdbms::IStatement> FakeConnection::CreateStatement()
{
    auto statement = std::make_shared<RecordingStatement>();
    // The statement owns its connection while the connection keeps a weak pointer back, so the two
    // do not keep each other alive.
    statement->connection = shared_from_this();
    statements.push_back(statement);
    return statement;
}

void FakeConnection::Record(const std::wstring& call)
{
    for (const std::weak_ptr<RecordingStatement>& made : statements) {
        if (std::shared_ptr<RecordingStatement> statement = made.lock())
            statement->calls.push_back(call);
    }
}

void FakeConnection::BeginTransaction()
{
    if (m_inTransaction)
        throw std::logic_error("a transaction is open already");
    transactions.push_back(L"Begin");
    Record(L"BeginTransaction");
    m_inTransaction = true;
}

void FakeConnection::EndTransaction(bool commit)
{
    if (!m_inTransaction)
        throw std::logic_error("no transaction is open");
    transactions.push_back(commit ? L"Commit" : L"Rollback");
    Record(commit ? L"CommitTransaction" : L"RollbackTransaction");
    m_inTransaction = false;
}

}  // namespace Quorix::Dao::Testing
