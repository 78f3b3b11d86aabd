#include "DaoLib/TableOperations.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "common/Utf16Conversion.h"
#include "rdbms/CompoundDataType.h"
#include "rdbms/ExceptionBase.h"
#include "rdbms/ScalarDataType.h"
#include "rdbms/Transaction.h"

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

// Keeps a statement bound to local parameter buffers only while they live.
class LocalParameters {
public:
    LocalParameters(Rdbms::IStatement& statement, const std::vector<Rdbms::ParameterDescriptor>& parameters)
        : m_statement(statement)
    {
        m_statement.BindParameters(parameters);
    }
    ~LocalParameters()
    {
        try {
            m_statement.BindParameters({});
        } catch (...) {
        }
    }
    LocalParameters(const LocalParameters&) = delete;
    LocalParameters& operator=(const LocalParameters&) = delete;

private:
    Rdbms::IStatement& m_statement;
};

// A unique key rejected the row: "23505" where the database names the
// violation, the general "23000" where it does not.
bool IsUniqueKeyViolation(const Rdbms::ExceptionBase& error)
{
    return std::any_of(error.GetRecords().begin(), error.GetRecords().end(), [](const Rdbms::DiagnosticRecord& record) {
        const std::wstring state = record.SqlState();
        return state == L"23505" || state == L"23000";
    });
}

// The longest text bound as a plain text; longer ones go as long texts,
// which every driver accepts for its large-text columns.
constexpr std::uint64_t kLongestShortText = 4000;

// Sessions that insert in a tight loop can win the key many times in a row.
constexpr int kNextKeyAttempts = 100;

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

std::vector<std::optional<int32_t>> SelectNumberColumn(Rdbms::IStatement& statement, const std::wstring& sql)
{
    std::vector<std::optional<int32_t>> numbers;
    if (statement.Execute(sql) == Rdbms::StatementResult::NoData)
        return numbers;
    Rdbms::LongDataType number;
    LocalBinding binding(statement, {ColumnDescriptor {L"", &number, 1, 0}});
    while (statement.Fetch() != Rdbms::StatementResult::NoData)
        numbers.push_back(number.IsNull() ? std::nullopt : std::optional<int32_t>(number.GetValue()));
    return numbers;
}

void ExecuteStatement(Rdbms::IStatement& statement, const std::wstring& sql)
{
    statement.Execute(sql);
}

bool ExecuteReportingChange(Rdbms::IStatement& statement, const std::wstring& sql)
{
    return !TouchedNoRow(statement, statement.Execute(sql));
}

bool ExecuteWithTextParameters(Rdbms::IStatement& statement, const std::wstring& sql,
                               const std::vector<std::wstring>& texts)
{
    if (texts.empty())
        return ExecuteReportingChange(statement, sql);
    std::vector<Rdbms::WStringDataType> buffers(texts.size());
    std::vector<Rdbms::ParameterDescriptor> parameters;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::u16string text = WideToUtf16(texts[i]);
        // Room first, so that binding keeps the value; an empty text still
        // needs a buffer of one character.
        const std::uint64_t width = std::max<std::uint64_t>(text.size(), 1);
        buffers[i].Allocate(width, 0);
        buffers[i].Assign(text);
        const std::optional<std::int32_t> sqlType =
            width > kLongestShortText ? std::optional<std::int32_t>(Rdbms::SQL_WLONGVARCHAR) : std::nullopt;
        parameters.push_back({Rdbms::SQL_PARAM_INPUT, sqlType, &buffers[i], width, 0});
    }
    LocalParameters binding(statement, parameters);
    return !TouchedNoRow(statement, statement.Execute(sql));
}

bool InsertReportingRows(Rdbms::IStatement& statement, const std::wstring& insert)
{
    if (statement.Execute(insert) == Rdbms::StatementResult::NoData)
        return false;
    return statement.GetRowCount() != std::optional<int32_t>(0);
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

int32_t InsertFindingNewKey(Rdbms::IStatement& statement, const std::wstring& lockedKeysQuery,
                            const std::wstring& insert, const std::wstring& keysQuery)
{
    const auto sorted = [](std::vector<std::optional<int32_t>> keys) {
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    Rdbms::Transaction transaction(statement);
    const std::vector<std::optional<int32_t>> before = sorted(SelectNumberColumn(statement, lockedKeysQuery));
    statement.Execute(insert);
    std::vector<std::optional<int32_t>> after;
    try {
        after = sorted(SelectNumberColumn(statement, keysQuery));
    } catch (...) {
        transaction.Commit();
        throw;
    }
    std::vector<std::optional<int32_t>> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    if (added.size() > 1)
        throw std::runtime_error("The key of the new row cannot be told from another session's");
    transaction.Commit();
    if (added.empty())
        return -1;
    if (!added.front())
        throw std::logic_error("Can't access null object");
    return *added.front();
}

int32_t InsertWithNextKey(Rdbms::IStatement& statement, const std::function<std::optional<int32_t>()>& nextKey,
                          const std::function<std::wstring(int32_t)>& insert)
{
    std::optional<int32_t> refusedKey;
    std::exception_ptr refusal;
    for (int attempt = 1;; ++attempt) {
        Rdbms::Transaction transaction(statement);
        const std::optional<int32_t> key = nextKey();
        if (!key)
            return -1;
        // No other session took the key: the row itself breaks a unique key.
        if (key == refusedKey)
            std::rethrow_exception(refusal);
        try {
            statement.Execute(insert(*key));
        } catch (const Rdbms::ExceptionBase& error) {
            if (attempt == kNextKeyAttempts || !IsUniqueKeyViolation(error))
                throw;
            refusedKey = key;
            refusal = std::current_exception();
            continue;  // leaving the scope rolls the transaction back
        }
        transaction.Commit();
        return *key;
    }
}

}  // namespace Quorix::Dao
