#include "DaoLib/TableOperations.h"

#include "rdbms/ScalarDataType.h"

namespace Quorix::Dao {
namespace {

// Keeps a statement bound to a local buffer only while the buffer lives:
// releasing the claim on every way out closes the cursor and unbinds the
// buffer (unless a newer holder has bound its own by then).
class LocalBinding {
public:
    LocalBinding(Rdbms::IStatement& statement, const ColumnDescriptors& columns) : m_statement(statement)
    {
        m_statement.BindColumns(columns);
        m_claim = m_statement.ClaimResult();
    }
    ~LocalBinding() { m_statement.ReleaseResult(m_claim); }
    LocalBinding(const LocalBinding&) = delete;
    LocalBinding& operator=(const LocalBinding&) = delete;

private:
    Rdbms::IStatement& m_statement;
    Rdbms::IStatement::ResultClaim m_claim;
};

enum class NullValue { Throws, Absent };

std::optional<int32_t> ReadNumber(Rdbms::IStatement& statement, const std::wstring& sql, NullValue nullValue)
{
    if (statement.Execute(sql) == Rdbms::StatementResult::NoData)
        return std::nullopt;
    Rdbms::LongDataType number;
    LocalBinding binding(statement, {ColumnDescriptor {L"", &number, 1, 0}});
    if (statement.Fetch() == Rdbms::StatementResult::NoData)
        return std::nullopt;
    if (nullValue == NullValue::Absent && number.IsNull())
        return std::nullopt;
    return number.GetValue();
}

// Whether a statement that changes rows touched none: the driver answers
// "no data", or succeeds with a row count of 0 (as some drivers answer a
// MERGE or an INSERT ... SELECT that matched nothing).
bool TouchedNoRow(Rdbms::IStatement& statement, Rdbms::StatementResult result)
{
    if (result == Rdbms::StatementResult::NoData)
        return true;
    const std::optional<int32_t> count = statement.GetRowCount();
    return count && *count == 0;
}

}  // namespace

std::optional<std::uint64_t> LengthBeyondBuffer(Rdbms::WStringDataType& text)
{
    const Rdbms::SQLLEN indicator = *text.GetIndicator();
    if (indicator == Rdbms::SQL_NO_TOTAL)
        return 0;
    // NULL, a value that fit, or a length no driver reports, which reading
    // the value refuses.
    if (indicator < 0 || indicator < text.GetBufferSize())
        return std::nullopt;
    return static_cast<std::uint64_t>(indicator) / sizeof(Rdbms::SQLWCHAR);
}

std::optional<int32_t> SelectNumber(Rdbms::IStatement& statement, const std::wstring& sql)
{
    return ReadNumber(statement, sql, NullValue::Throws);
}

std::optional<int32_t> SelectNullableNumber(Rdbms::IStatement& statement, const std::wstring& sql)
{
    return ReadNumber(statement, sql, NullValue::Absent);
}

void ExecuteStatement(Rdbms::IStatement& statement, const std::wstring& sql)
{
    statement.Execute(sql);
}

bool ExecuteReportingChange(Rdbms::IStatement& statement, const std::wstring& sql)
{
    return !TouchedNoRow(statement, statement.Execute(sql));
}

int32_t InsertReturningKey(Rdbms::IStatement& statement, const std::wstring& insert)
{
    return SelectNumber(statement, insert).value_or(-1);
}

int32_t InsertThenSelectKey(Rdbms::IStatement& statement, const std::wstring& insert, const std::wstring& keyQuery)
{
    if (TouchedNoRow(statement, statement.Execute(insert)))
        return -1;
    return SelectNumber(statement, keyQuery).value_or(-1);
}

}  // namespace Quorix::Dao
