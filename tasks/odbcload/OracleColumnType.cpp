/*
 * Turns the text of an Oracle column type into the size, precision, scale and date format that the
 * direct path sends. The text is upper-cased and cut, sorted into numeric, date or other, and then
 * the part in parentheses is read. A type that cannot be described returns early with refusal set.
 * The fields filled before that point keep their values, so a caller has to test refusal first.
 */
#include "tasks/odbcload/OracleColumnType.h"

#include <cstdlib>

#include "common/Format.h"
#include "repository/RepositoryText.h"

namespace {

constexpr std::size_t TypeCapacity = 66;
constexpr std::size_t LengthCapacity = 63;
constexpr std::uint32_t NumericSize = 42;
constexpr std::uint32_t DateSize = 75;
// A character takes up to four bytes of UTF-8.
constexpr int BytesPerCharacter = 4;
constexpr int DefaultTimestampDigits = 6;
const char* const DateFormat = "YYYY-MM-DD HH24:MI:SS";
const char* const TimestampFormat = "YYYY-MM-DD HH24:MI:SS.FF";

// The number the text holds, when it prints back as the same text.
bool ReadNumber(const std::string& text, int& number)
{
    // Printing the number back rejects what atoi would let through: "30 CHAR" reads as 30, "010"
    // as 10 and an empty text as 0, and none of them prints back the same. A negative number such
    // as "-2" passes.
    number = std::atoi(text.c_str());
    return std::to_string(number) == text;
}

}  // namespace

// NUMBER(10,2) gives size 42, precision 10 and scale 2. VARCHAR2(30) gives size 121 and precision
// 30.
OracleColumnType DescribeOracleColumnType(const std::string& dataType)
{
    OracleColumnType column;
    const std::string type = CutTo(ToUpperAscii(dataType), TypeCapacity);
    // NUMBER is matched by its beginning because its text may go on with a precision and scale.
    // The other two count as numeric only when nothing follows the name.
    const bool numeric = type.starts_with("NUMBE") || type == "INTEGER" || type == "DOUBLE PRECISION";
    column.numeric = numeric;
    column.date = type == "DATE" || type.starts_with("TIMESTAMP");
    if (column.date) {
        const bool timestamp = type.starts_with("TIMESTAMP");
        column.dateFormat = timestamp ? TimestampFormat : DateFormat;
        column.fractionDigits = timestamp ? DefaultTimestampDigits : 0;
    }
    if (numeric)
        column.dataSize = NumericSize;
    else if (column.date)
        column.dataSize = DateSize;

    const std::size_t open = type.find('(');
    // Without parentheses there is no length to read, so only types with a fixed description get
    // through. CLOB, for example, is refused here.
    if (open == std::string::npos) {
        if (type == "NUMBER" || type == "INTEGER")
            column.precision = 22;
        else if (type == "DOUBLE PRECISION")
            column.precision = 126;
        else if (type != "DATE")
            column.refusal = Format("Unsupported data type %s. Reverting to ODBC based load", type.c_str());
        return column;
    }

    const std::size_t close = type.find(')');
    const std::string fromOpen = type.substr(open);
    const std::string fromClose = close == std::string::npos ? std::string() : type.substr(close);
    // Also catches a type whose closing parenthesis was lost when the text was cut to
    // TypeCapacity. The subtraction that takes the length text below needs close to lie after
    // open.
    if (close == std::string::npos || close < open) {
        column.refusal = Format("Invalid data type %s. Braces invalid %s/%s. Reverting to ODBC based load",
                                type.c_str(), fromOpen.c_str(), fromClose.c_str());
        return column;
    }
    if (close == open + 1) {
        column.refusal = Format("Invalid data type %s. Brace position invalid %s/%s. Reverting to ODBC based load",
                                type.c_str(), fromOpen.c_str(), fromClose.c_str());
        return column;
    }

    // For NUMBER(10,2), open is 6 and close is 11, which leaves the four characters "10,2".
    const std::string length = CutTo(type.substr(open + 1, close - open - 1), LengthCapacity);
    const std::size_t comma = length.find(',');
    int precision = 0;
    if (comma == std::string::npos) {
        if (!ReadNumber(length, precision)) {
            column.refusal = Format("Invalid data precision %s. Reverting to ODBC based load", length.c_str());
            return column;
        }
        // VARCHAR2(30) gets 30 * 4 + 1 = 121 bytes. Numeric and date columns keep the fixed size
        // set above.
        if (!numeric && !column.date)
            column.dataSize = static_cast<std::uint32_t>(precision * BytesPerCharacter + 1);
        // Comparing the pointers is enough, because dateFormat was set from this same constant.
        // TIMESTAMP(3) gets three fraction digits.
        if (column.date && column.dateFormat == TimestampFormat)
            column.fractionDigits = precision;
    } else {
        const std::string scaleText = length.substr(comma + 1);
        int scale = 0;
        if (!ReadNumber(length.substr(0, comma), precision)) {
            column.refusal = Format("Invalid data precision/scale %s. Reverting to ODBC based load", length.c_str());
            return column;
        }
        if (!ReadNumber(scaleText, scale)) {
            column.refusal = Format("Invalid data scale %s at loc %s/%s. Reverting to ODBC based load", type.c_str(),
                                    length.c_str(), length.substr(comma).c_str());
            return column;
        }
        column.scale = static_cast<std::int8_t>(scale);
        if (!numeric && !column.date)
            column.dataSize = static_cast<std::uint32_t>(scaleText.size() + 1);
    }
    // Only the low eight bits are kept: VARCHAR2(300) ends with precision 44, while its dataSize
    // of 1201 still carries the full length.
    column.precision = static_cast<std::uint8_t>(precision);
    return column;
}
