#pragma once
// Fixed-size column buffers: a 32-bit integer or an ODBC timestamp.

#include <cstdint>
#include <stdexcept>

#include "rdbms/IDataType.h"

namespace Quorix::Rdbms {

template <typename T, SQLSMALLINT CType>
class ScalarDataType final : public BaseDataType<CType, ScalarDataType<T, CType>> {
    static constexpr SQLLEN kValueSize = sizeof(T);

public:
    ScalarDataType() = default;

    ScalarDataType(const ScalarDataType& other)
    {
        if (!other.IsNull()) {
            value_ = other.value_;
            this->indicator_ = kValueSize;
        }
    }

    ScalarDataType& operator=(const ScalarDataType& other)
    {
        ScalarDataType copy(other);
        value_ = copy.value_;
        this->indicator_ = copy.indicator_;
        return *this;
    }

    void Allocate(std::uint64_t itemCount, std::int32_t) override
    {
        if (itemCount != 1)
            throw std::logic_error("Item count must be 1");
    }
    SQLLEN GetBufferSize() const override { return kValueSize; }
    SQLPOINTER GetBuffer() override { return &value_; }
    std::uint64_t GetColumnSize() const override { return 0; }

    // True for NULL; throws for an indicator that is neither NULL nor the
    // value's size.
    bool IsNull() const
    {
        if (this->indicator_ == SQL_NULL_DATA)
            return true;
        if (this->indicator_ == kValueSize)
            return false;
        throw std::logic_error("Data is not valid");
    }

    const T& GetValue() const
    {
        if (this->indicator_ == SQL_NULL_DATA)
            throw std::logic_error("Can't access null object");
        if (this->indicator_ != kValueSize)
            throw std::logic_error("Data is not valid");
        return value_;
    }

    // Puts a value in, as a parameter's input or a test's fetched row.
    void SetValue(const T& value)
    {
        value_ = value;
        this->indicator_ = kValueSize;
    }
    void SetNull() { this->indicator_ = SQL_NULL_DATA; }

private:
    T value_ {};
};

using LongDataType = ScalarDataType<std::int32_t, SQL_C_SLONG>;
using TimestampDataType = ScalarDataType<TIMESTAMP_STRUCT, SQL_C_TIMESTAMP>;

}  // namespace Quorix::Rdbms
