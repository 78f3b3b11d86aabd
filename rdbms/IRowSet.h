#pragma once
// A forward-only cursor over rows of one row type.

namespace Quorix::Dao {

template <typename Row> class IRowSet {
public:
    virtual ~IRowSet() = default;

    // No current row: the last move found no more data.
    virtual bool IsEnd() const = 0;
    // The first move found no data at all.
    virtual bool IsEmpty() const = 0;
    // Positions on the first row; called once, when a RowSet takes the set.
    virtual void MoveFirst() = 0;
    virtual void MoveNext() = 0;
    virtual const Row& GetRow() const = 0;
    virtual Row& GetRow() = 0;
};

}  // namespace Quorix::Dao
