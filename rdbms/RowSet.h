#pragma once
// The value type every query returns: shared ownership of a row set that has
// been moved to its first row, with input iterators over its rows.

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "rdbms/IRowSet.h"

namespace Quorix::Dao {

template <typename T> class RowSet;

template <typename T> class RowSetIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    RowSetIterator() = default;
    RowSetIterator(const RowSet<T>* rowSet, int kind) : rowSet_(rowSet), kind_(kind) { }

    T& operator*() const
    {
        if (kind_ == kEnd)
            throw std::runtime_error("Dereferencing an end of data iterator");
        return (*rowSet_)->GetRow();
    }
    T* operator->() const { return &**this; }
    RowSetIterator& operator++()
    {
        (*rowSet_)->MoveNext();
        return *this;
    }
    void operator++(int) { ++*this; }

    // An iterator equals the end sentinel once its row set is at its end; two
    // iterators on rows are never equal.
    friend bool operator==(const RowSetIterator& a, const RowSetIterator& b)
    {
        if (b.kind_ == kEnd)
            return a.kind_ == kEnd || (*a.rowSet_)->IsEnd();
        if (a.kind_ == kEnd)
            return (*b.rowSet_)->IsEnd();
        return false;
    }

private:
    static constexpr int kOnRows = 0;
    static constexpr int kEnd = 1;

    const RowSet<T>* rowSet_ = nullptr;
    int kind_ = kEnd;
};

template <typename T> class RowSet {
public:
    // Moves the set to its first row; a failure releases the set.
    explicit RowSet(std::shared_ptr<IRowSet<T>> rowSet) : rowSet_(std::move(rowSet))
    {
        if (!rowSet_)
            throw std::invalid_argument("Empty row set");
        rowSet_->MoveFirst();
    }

    IRowSet<T>* operator->() const noexcept { return rowSet_.get(); }
    IRowSet<T>& operator*() const noexcept { return *rowSet_; }
    operator std::shared_ptr<IRowSet<T>>() const { return rowSet_; }

    RowSetIterator<T> begin() const { return RowSetIterator<T>(this, 0); }
    RowSetIterator<T> end() const { return RowSetIterator<T>(this, 1); }

private:
    std::shared_ptr<IRowSet<T>> rowSet_;
};

// The one row of a result that holds at most one; a second row is an error
// in the metadata.
template <typename Row> std::optional<Row> ToOptionalRow(RowSet<Row> rowSet)
{
    if (rowSet->IsEmpty())
        return std::nullopt;
    std::optional<Row> row(std::move(rowSet->GetRow()));
    rowSet->MoveNext();
    if (!rowSet->IsEnd())
        throw std::runtime_error(
            "The metadata contains more rows than we expected to find. Try validating the metadata.\n"
            "(RowSet had more than one row)");
    return row;
}

}  // namespace Quorix::Dao
