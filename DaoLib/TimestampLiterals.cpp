/*
 * Turns ODBC timestamps into SQL text. Both public functions take date and time from one shared
 * formatter and differ in what they add: the plain form appends a fraction on request, while the
 * Oracle form wraps the text in TO_DATE, whose mask must keep matching the formatter's layout.
 */
#include "DaoLib/TimestampLiterals.h"

#include <cwchar>

namespace Quorix::Dao {
namespace {

std::wstring FormatDateTime(const Rdbms::TIMESTAMP_STRUCT& t)
{
    // Even 16-bit fields at their extremes need only 36 characters, so the text cannot be cut.
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], L"%04d-%02u-%02u %02u:%02u:%02u", static_cast<int>(t.year),
                  static_cast<unsigned>(t.month), static_cast<unsigned>(t.day), static_cast<unsigned>(t.hour),
                  static_cast<unsigned>(t.minute), static_cast<unsigned>(t.second));
    return text;
}

}  // namespace

std::wstring FormatTimestamp(const Rdbms::TIMESTAMP_STRUCT& timestamp, int32_t fractionDigits)
{
    std::wstring text = FormatDateTime(timestamp);
    if (fractionDigits <= 0)
        return text;

    wchar_t nanoseconds[16];
    std::swprintf(nanoseconds, sizeof nanoseconds / sizeof nanoseconds[0], L"%09u",
                  static_cast<unsigned>(timestamp.fraction));
    std::wstring fraction(nanoseconds);
    // Cuts or pads on the right: a fraction of 123456789 becomes 123 for 3 digits and 12345678900
    // for 11.
    fraction.resize(static_cast<size_t>(fractionDigits), L'0');
    return text.append(L".").append(fraction);
}

std::wstring FormatOracleDateLiteral(const Rdbms::TIMESTAMP_STRUCT& timestamp)
{
    return L"TO_DATE('" + FormatDateTime(timestamp) + L"', 'yyyy-mm-dd hh24:mi:ss')";
}

}  // namespace Quorix::Dao
