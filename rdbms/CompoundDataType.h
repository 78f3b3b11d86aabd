#pragma once
// Text column buffer of a fixed maximum number of characters. The indicator
// holds the value's length in bytes (terminator not counted); a driver that
// reports a length beyond the buffer makes the value invalid rather than
// silently cut.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "rdbms/IDataType.h"

namespace Quorix::Rdbms {

template <typename Char, SQLSMALLINT CType>
class CompoundDataType final : public BaseDataType<CType, CompoundDataType<Char, CType>> {
    static constexpr SQLLEN kCharSize = sizeof(Char);

public:
    CompoundDataType() = default;

    CompoundDataType(const CompoundDataType& other)
    {
        if (other.IsNull())
            return;
        const std::uint64_t count = other.GetItemCount();
        if (!other.items_)
            throw std::logic_error("Invalid items pointer passed in");
        CopyIn(std::basic_string_view<Char>(other.items_.get(), count));
    }

    CompoundDataType(CompoundDataType&& other)
    {
        other.Validate();
        TakeOver(other);
    }

    CompoundDataType& operator=(const CompoundDataType& other)
    {
        if (this != &other) {
            CompoundDataType copy(other);
            TakeOver(copy);
        }
        return *this;
    }

    CompoundDataType& operator=(CompoundDataType&& other)
    {
        if (this != &other) {
            other.Validate();
            TakeOver(other);
        }
        return *this;
    }

    void Allocate(std::uint64_t itemCount, std::int32_t truncation) override
    {
        if (itemCount == 0)
            throw std::logic_error("Size of buffer cannot be zero items");
        Reserve(itemCount + 1);
        truncation_ = truncation;
    }

    SQLLEN GetBufferSize() const override { return static_cast<SQLLEN>(capacity_) * kCharSize; }
    SQLPOINTER GetBuffer() override { return items_.get(); }
    std::uint64_t GetColumnSize() const override { return columnSize_; }

    // True for NULL; throws "Data is not valid" for a length that is
    // negative, odd or (unless truncation was asked for) beyond the buffer.
    bool IsNull() const
    {
        if (this->indicator_ == SQL_NULL_DATA)
            return true;
        const SQLLEN length = EffectiveLength();
        if (length < 0)
            throw std::logic_error("Data is not valid");
        if (truncation_ != 1 && length >= static_cast<SQLLEN>(capacity_) * kCharSize)
            throw std::logic_error("Data is not valid");
        if (length % kCharSize != 0)
            throw std::logic_error("Data is not valid");
        return false;
    }

    void Validate() const { (void)IsNull(); }

    // Characters of the value.
    std::uint64_t GetItemCount() const
    {
        if (IsNull())
            throw std::logic_error("Can't access null object");
        if (capacity_ == 0)
            throw std::logic_error("Cannot get item count if no buffer is allocated");
        return std::min<std::uint64_t>(EffectiveLength() / kCharSize, capacity_ - 1);
    }

    // The value's characters; empty for NULL.
    std::basic_string_view<Char> GetText() const
    {
        if (IsNull())
            return {};
        return std::basic_string_view<Char>(items_.get(), GetItemCount());
    }

    // Puts a value in, as a parameter's input or a test's fetched row. The
    // array grows when the value does not fit.
    void Assign(std::basic_string_view<Char> text) { CopyIn(text); }

private:
    SQLLEN EffectiveLength() const
    {
        return this->indicator_ == SQL_NO_TOTAL ? static_cast<SQLLEN>(capacity_) * kCharSize : this->indicator_;
    }

    // Keeps an array that is large enough; a new one starts NULL.
    void Reserve(std::uint64_t characters)
    {
        if (items_ && capacity_ >= characters)
            return;
        items_ = std::make_unique<Char[]>(characters);
        capacity_ = characters;
        this->indicator_ = SQL_NULL_DATA;
    }

    void CopyIn(std::basic_string_view<Char> text)
    {
        Reserve(text.size() + 1);
        std::copy(text.begin(), text.end(), items_.get());
        items_[text.size()] = Char {};
        this->indicator_ = static_cast<SQLLEN>(text.size()) * kCharSize;
        columnSize_ = text.size();
    }

    void TakeOver(CompoundDataType& other)
    {
        this->indicator_ = std::exchange(other.indicator_, SQL_NULL_DATA);
        items_ = std::move(other.items_);
        truncation_ = std::exchange(other.truncation_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        columnSize_ = std::exchange(other.columnSize_, 0);
    }

    std::unique_ptr<Char[]> items_;
    std::int32_t truncation_ = 0;
    std::uint64_t capacity_ = 0;
    std::uint64_t columnSize_ = 0;
};

// Wide text as ODBC wide buffers carry it: UTF-16 code units, widths counted
// in those units.
using WStringDataType = CompoundDataType<SQLWCHAR, SQL_C_WCHAR>;

// The value as a wide string; NULL gives the empty string.
std::wstring ToWString(const WStringDataType& buffer);

// Puts a wide string in (converted to UTF-16).
void AssignWString(WStringDataType& buffer, std::wstring_view text);

}  // namespace Quorix::Rdbms
