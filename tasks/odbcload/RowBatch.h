#pragma once
// Rows of values on their way to the target, kept column by column; a value
// is NULL or its bytes (the empty text included).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RowBatch {
public:
    explicit RowBatch(std::size_t columns = 0);

    // Starts the next row; its values follow in column order.
    void BeginRow();
    void AddValue(std::string_view value);
    // A text value, kept as UTF-8: each malformed part of it becomes U+FFFD,
    // so that every way of writing stores the same characters. True when
    // the value was changed so.
    bool AddText(std::string_view value);
    void AddNull();

    std::size_t Columns() const { return columns_.size(); }
    std::size_t Rows() const { return rows_; }
    // Bytes of all values held.
    std::size_t Bytes() const { return bytes_; }
    bool IsNull(std::size_t row, std::size_t column) const;
    std::string_view Value(std::size_t row, std::size_t column) const;
    // The longest value of the column, in bytes.
    std::size_t LongestValue(std::size_t column) const { return columns_[column].longest; }
    // Keeps the space it holds for the next rows.
    void Clear();

private:
    struct Column {
        std::string text;
        // End of each row's value in text; a NULL value has an empty range.
        std::vector<std::size_t> ends;
        std::vector<bool> nulls;
        std::size_t longest = 0;
    };
    void Append(std::string_view value, bool null);

    std::vector<Column> columns_;
    std::size_t rows_ = 0;
    std::size_t next_ = 0;
    std::size_t bytes_ = 0;
};
