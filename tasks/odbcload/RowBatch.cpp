#include "tasks/odbcload/RowBatch.h"

#include <algorithm>
#include <stdexcept>

#include "common/Utf8Codec.h"

RowBatch::RowBatch(std::size_t columns) : columns_(columns)
{
}

void RowBatch::BeginRow()
{
    if (rows_ > 0 && next_ != columns_.size())
        throw std::logic_error("RowBatch: a row was begun before the last one was complete");
    ++rows_;
    next_ = 0;
}

void RowBatch::Append(std::string_view value, bool null)
{
    if (rows_ == 0 || next_ >= columns_.size())
        throw std::logic_error("RowBatch: a value beyond the row's columns");
    Column& column = columns_[next_++];
    column.text.append(value);
    column.ends.push_back(column.text.size());
    column.nulls.push_back(null);
    column.longest = std::max(column.longest, value.size());
    bytes_ += value.size();
}

void RowBatch::AddValue(std::string_view value)
{
    Append(value, false);
}

void RowBatch::AddNull()
{
    Append({}, true);
}

bool RowBatch::AddText(std::string_view value)
{
    if (Quorix::Utf8Codec::IsValid(value)) {
        Append(value, false);
        return false;
    }
    Append(Quorix::Utf8Codec::Repaired(value), false);
    return true;
}

bool RowBatch::IsNull(std::size_t row, std::size_t column) const
{
    return columns_[column].nulls[row];
}

std::string_view RowBatch::Value(std::size_t row, std::size_t column) const
{
    const Column& values = columns_[column];
    const std::size_t begin = row == 0 ? 0 : values.ends[row - 1];
    return std::string_view(values.text).substr(begin, values.ends[row] - begin);
}

void RowBatch::Clear()
{
    for (Column& column : columns_) {
        column.text.clear();
        column.ends.clear();
        column.nulls.clear();
        column.longest = 0;
    }
    rows_ = 0;
    next_ = 0;
    bytes_ = 0;
}
