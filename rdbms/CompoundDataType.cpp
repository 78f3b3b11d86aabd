/*
 * Converts between wide strings and UTF-16 column buffers; assigning empty text gives an empty
 * value, not NULL.
 */
#include "rdbms/CompoundDataType.h"

#include "common/Utf16Conversion.h"

namespace Quorix::Rdbms {

std::wstring ToWString(const WStringDataType& buffer)
{
    return Utf16ToWide(buffer.GetText());
}

void AssignWString(WStringDataType& buffer, std::wstring_view text)
{
    buffer.Assign(WideToUtf16(text));
}

}  // namespace Quorix::Rdbms
