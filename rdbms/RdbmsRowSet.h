#pragma once
// The row set of an executed statement: one row of buffers bound to the
// statement and fetched into in place.
//
// A row type is a class of column buffers with a static
// `ColumnDescriptors GetColumnDescriptors(Row& row)` naming its columns in
// SELECT order; a row type whose column names are chosen at run time passes
// its own descriptor function to MakeRowSet and OpenRowSet instead.

#include <memory>
#include <stdexcept>
#include <utility>

#include "rdbms/ColumnDescriptor.h"
#include "rdbms/IRowSet.h"
#include "rdbms/IStatement.h"
#include "rdbms/RowSet.h"

namespace Quorix::Dao {

template <typename Row> class RdbmsRowSet final : public IRowSet<Row> {
public:
    template <typename Describe>
    RdbmsRowSet(std::shared_ptr<Rdbms::IStatement> statement, Describe&& describe) : statement_(std::move(statement))
    {
        if (!statement_)
            throw std::runtime_error("Empty statement object used in iterator");
        try {
            statement_->BindColumns(describe(row_));
        } catch (...) {
            // Columns bound before the failure point at this row, which goes now.
            try {
                statement_->BindColumns({});
            } catch (...) {
            }
            throw;
        }
        claim_ = statement_->ClaimResult();
    }

    // Closes the cursor and unbinds the columns, unless a newer query on the
    // statement holds them by now.
    ~RdbmsRowSet() override { statement_->ReleaseResult(claim_); }

    RdbmsRowSet(const RdbmsRowSet&) = delete;
    RdbmsRowSet& operator=(const RdbmsRowSet&) = delete;

    bool IsEnd() const override { return end_; }
    bool IsEmpty() const override { return empty_; }

    void MoveFirst() override
    {
        const bool noData = statement_->Fetch() == Rdbms::StatementResult::NoData;
        end_ = noData;
        empty_ = noData;
    }

    void MoveNext() override
    {
        if (end_)
            throw std::runtime_error("Reached the end of data -- can't move next");
        end_ = statement_->Fetch() == Rdbms::StatementResult::NoData;
    }

    const Row& GetRow() const override { return row_; }
    Row& GetRow() override { return row_; }

private:
    Row row_;
    std::shared_ptr<Rdbms::IStatement> statement_;
    bool end_ = false;
    bool empty_ = false;
    Rdbms::IStatement::ResultClaim claim_ = 0;
};

template <typename Row> ColumnDescriptors DescribeRow(Row& row)
{
    return Row::GetColumnDescriptors(row);
}

// A new row set on the executed statement, its columns bound, not yet moved.
template <typename Row, typename Describe>
std::shared_ptr<IRowSet<Row>> MakeRowSet(const std::shared_ptr<Rdbms::IStatement>& statement, Describe&& describe)
{
    return std::make_shared<RdbmsRowSet<Row>>(statement, std::forward<Describe>(describe));
}

template <typename Row> std::shared_ptr<IRowSet<Row>> MakeRowSet(const std::shared_ptr<Rdbms::IStatement>& statement)
{
    return MakeRowSet<Row>(statement, DescribeRow<Row>);
}

// The executed statement's rows, on the first row.
template <typename Row, typename Describe>
RowSet<Row> OpenRowSet(const std::shared_ptr<Rdbms::IStatement>& statement, Describe&& describe)
{
    return RowSet<Row>(MakeRowSet<Row>(statement, std::forward<Describe>(describe)));
}

template <typename Row> RowSet<Row> OpenRowSet(const std::shared_ptr<Rdbms::IStatement>& statement)
{
    return RowSet<Row>(MakeRowSet<Row>(statement));
}

}  // namespace Quorix::Dao
