#pragma once
// A column or parameter buffer: the memory an ODBC driver writes one value
// into, with the value's length/indicator word.

#include <cstdint>

#include "rdbms/OdbcTypes.h"

namespace Quorix::Rdbms {

class IDataType {
public:
    virtual ~IDataType() = default;

    // Makes the buffer ready to receive up to itemCount items.
    virtual void Allocate(std::uint64_t itemCount, std::int32_t truncation) = 0;
    virtual SQLSMALLINT GetCType() const = 0;
    // Bytes of the value buffer as handed to the driver.
    virtual SQLLEN GetBufferSize() const = 0;
    virtual SQLPOINTER GetBuffer() = 0;
    virtual SQLLEN* GetIndicator() = 0;
    // Characters of the value last copied in; only parameter binding reads it.
    virtual std::uint64_t GetColumnSize() const = 0;
};

// The part every buffer shares: its C type and its length/indicator word,
// which starts NULL.
template <SQLSMALLINT CType, typename Derived> class BaseDataType : public IDataType {
public:
    SQLSMALLINT GetCType() const override { return CType; }
    SQLLEN* GetIndicator() override { return &indicator_; }

protected:
    SQLLEN indicator_ = SQL_NULL_DATA;
};

}  // namespace Quorix::Rdbms
