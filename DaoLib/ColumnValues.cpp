/*
 * Copies the column's whole text to take just its first character.
 */
#include "DaoLib/ColumnValues.h"

namespace Quorix::Dao {

wchar_t FirstCharacter(const TextColumn& column)
{
    const std::wstring text = Rdbms::ToWString(column);
    return text.empty() ? L'\0' : text.front();
}

}  // namespace Quorix::Dao
