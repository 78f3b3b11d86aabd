#include "repository/WholeTextColumn.h"

#include <algorithm>
#include <cstring>

using namespace odbc;

std::string WholeTextColumn::Value() const
{
    if (IsNull())
        return {};
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

WholeTextColumn::Result WholeTextColumn::ReadFirstRow(RepositoryStatement& statement, CQxlMetaCom& meta,
                                                      const std::string& sql, const std::string& what,
                                                      const std::string& executeMessage,
                                                      const std::string& fetchMessage)
{
    for (;;) {
        if (!statement.Execute(sql, executeMessage))
            return Result::Failed;
        std::fill(buffer.begin(), buffer.end(), '\0');
        indicator = SQL_NULL_DATA;
        statement.Statement().BindColumn(1, SQL_C_CHAR, buffer.data(), static_cast<SQLLEN>(buffer.size()), &indicator);
        switch (statement.Fetch(fetchMessage)) {
        case RepositoryStatement::Fetched::NoData: return Result::NoRow;
        case RepositoryStatement::Fetched::Failed: return Result::Failed;
        case RepositoryStatement::Fetched::Row: break;
        }
        if (indicator == SQL_NULL_DATA || (indicator >= 0 && static_cast<size_t>(indicator) < buffer.size()))
            return Result::Row;
        if (indicator < 0 || static_cast<size_t>(indicator) > maxWholeTextLength) {
            meta.SetLastErrorText("The " + what + " is longer than " + std::to_string(buffer.size() - 1) +
                                  " characters and cannot be read whole" +
                                  (indicator < 0 ? " (the driver does not report its length)." : "."));
            return Result::Failed;
        }
        // Cut by the buffer: read the row again into one that fits.
        buffer.assign(static_cast<size_t>(indicator) + 1, '\0');
        statement.Statement().CloseCursor();
        statement.Statement().Unbind();
    }
}
