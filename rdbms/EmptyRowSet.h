#pragma once
// A row set without rows, for operations that know there is nothing to read.

#include <memory>
#include <stdexcept>

#include "rdbms/IRowSet.h"
#include "rdbms/RowSet.h"

namespace Quorix::Dao {

template <typename Row> class EmptyRowSet final : public IRowSet<Row> {
public:
    bool IsEnd() const override { return true; }
    bool IsEmpty() const override { return true; }
    void MoveFirst() override { }
    void MoveNext() override { throw std::runtime_error("empty RowSet"); }
    const Row& GetRow() const override { throw std::runtime_error("empty RowSet"); }
    Row& GetRow() override { throw std::runtime_error("empty RowSet"); }
};

template <typename Row> RowSet<Row> OpenEmptyRowSet()
{
    return RowSet<Row>(std::make_shared<EmptyRowSet<Row>>());
}

}  // namespace Quorix::Dao
