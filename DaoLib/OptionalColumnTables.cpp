/*
 * Defines the four constant tables the header declares, each expanded from the same column list as
 * its record, so that a column added to a list gets its member and its table entry together, in
 * the same place.
 */
#include "DaoLib/OptionalColumnTables.h"

namespace Quorix::Dao {

const OptionalColumnTable<DbcConnectOptionalColumns> DbcConnectOptionalColumnTable =
    QX_DAO_OPTIONAL_COLUMN_TABLE(DbcConnectOptionalColumns, QX_DBC_CONNECT_OPTIONAL_COLUMNS);
const OptionalColumnTable<ObjTypeOptionalColumns> ObjTypeOptionalColumnTable =
    QX_DAO_OPTIONAL_COLUMN_TABLE(ObjTypeOptionalColumns, QX_OBJ_TYPE_OPTIONAL_COLUMNS);
const OptionalColumnTable<TableAttributesOptionalColumns> TableAttributesOptionalColumnTable =
    QX_DAO_OPTIONAL_COLUMN_TABLE(TableAttributesOptionalColumns, QX_TABLE_ATTRIBUTES_OPTIONAL_COLUMNS);
const OptionalColumnTable<DbcTargetOptionalColumns> DbcTargetOptionalColumnTable =
    QX_DAO_OPTIONAL_COLUMN_TABLE(DbcTargetOptionalColumns, QX_DBC_TARGET_OPTIONAL_COLUMNS);

}  // namespace Quorix::Dao
