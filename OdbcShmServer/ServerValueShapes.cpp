/*
 * Classifies ODBC information types, diagnostic fields and connection attributes by the shape of
 * their answer. Each function is a stateless lookup that lists the exceptions and falls back to a
 * 32-bit number, so an unlisted code is never reported as an error.
 */
#include "OdbcShmServer/ServerValueShapes.h"

#include <algorithm>
#include <array>

namespace Quorix {

namespace {

template <std::size_t N> bool Contains(const std::array<int, N>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Information types answered with a character string.
constexpr auto kTextInfoTypes =
    std::to_array<int>({2,  6,  7,  10, 11, 13, 14, 16, 17, 18, 19, 20,  21,  25,  27,  29,    36,    37,    38,   39,
                        40, 41, 42, 45, 47, 73, 77, 87, 89, 90, 94, 103, 111, 113, 171, 10000, 10002, 10003, 10004});

// Information types answered with an SQLUSMALLINT.
constexpr auto kInt16InfoTypes =
    std::to_array<int>({0,  1,  9,  12, 15, 22, 23, 24, 28, 30,  31,  32,  33,  34,  35,  46,
                        74, 75, 84, 85, 88, 93, 97, 98, 99, 100, 101, 106, 107, 114, 116, 10005});

}  // namespace

ValueShape InfoValueShape(std::uint16_t infoType)
{
    // No number stands in both lists, so the order of the two tests does not matter. For example,
    // 17 gives Text, 10005 gives Int16 and an unlisted 8 gives UInt32.
    if (Contains(kTextInfoTypes, infoType))
        return ValueShape::Text;
    if (Contains(kInt16InfoTypes, infoType))
        return ValueShape::Int16;
    return ValueShape::UInt32;
}

ValueShape DiagFieldShape(std::int16_t field)
{
    switch (field) {
    case 1:  // SQL_DIAG_RETURNCODE
        return ValueShape::Int16;
    case 4:  // SQL_DIAG_SQLSTATE
    case 6:  // SQL_DIAG_MESSAGE_TEXT
    case 7:  // SQL_DIAG_DYNAMIC_FUNCTION
    case 8:  // SQL_DIAG_CLASS_ORIGIN
    case 9:  // SQL_DIAG_SUBCLASS_ORIGIN
    case 10:  // SQL_DIAG_CONNECTION_NAME
    case 11:  // SQL_DIAG_SERVER_NAME
        return ValueShape::Text;
    // Negative field numbers land here too, as does 5, the native error.
    default:  // numbers, counts, native errors, row and column numbers
        return ValueShape::Int32;
    }
}

ValueShape ConnectAttributeShape(std::int32_t attribute)
{
    switch (attribute) {
    case 105:  // SQL_ATTR_TRACEFILE
    case 106:  // SQL_ATTR_TRANSLATE_LIB
    case 109:  // SQL_ATTR_CURRENT_CATALOG
        return ValueShape::Text;
    // A text attribute missing from the cases above would be treated as a number, so new ones must
    // be added there.
    default: return ValueShape::UInt32;
    }
}

}  // namespace Quorix
