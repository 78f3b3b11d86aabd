#pragma once
// How the direct path describes a load column to the Oracle client: every
// value goes as character data (UTF-8), with the data size, precision and
// scale read from the column's Oracle type text (NUMBER(10,2), VARCHAR2(30),
// TIMESTAMP(6) ...).

#include <cstdint>
#include <string>

struct OracleColumnType {
    // Why the type cannot be described; empty when it can.
    std::string refusal;
    std::uint32_t dataSize = 0;
    // NUMBER, INTEGER or DOUBLE PRECISION: a boolean goes as 1 or 0.
    bool numeric = false;
    // Held in eight bits, as the client takes them; set only when above 0.
    std::uint8_t precision = 0;
    std::int8_t scale = 0;
    // DATE or TIMESTAMP: loaded with the date format, which for a
    // TIMESTAMP reads the fraction of a second too; fractionDigits are the
    // column's (0 for a DATE), to which a finer fraction is rounded, as
    // Oracle rounds when it assigns one timestamp to another.
    bool date = false;
    int fractionDigits = 0;
    const char* dateFormat = "";
};

OracleColumnType DescribeOracleColumnType(const std::string& dataType);
