/*
 * Builds the one lookup by name; WHERE already ends the Table text, so what follows must be a bare
 * condition.
 */
#include "DaoLib/CrossTable/MetaTablesTable.h"

namespace Quorix::Dao {

RowSet<MetaTablesTableRow> MetaTablesTable::GetByName(const std::wstring& name)
{
    return SelectRows<MetaTablesTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaTablesTableRow>() << L"\nFROM "
                                                << Table(L"qx_meta_tables\nWHERE ") << UpperEquals(L"mt_name", name));
}

}  // namespace Quorix::Dao
