/*
 * Makes a scope from the columns of one row; with several bad columns, the first one read decides
 * which error the caller sees.
 */
#include "DaoLib/ExtendedProperties/ExtendedPropertyScope.h"

#include "DaoLib/ColumnValues.h"

namespace Quorix::Dao {

ExtendedPropertyScope ReadScope(const IntegerColumn& id, const TextColumn& connectionType,
                                const IntegerColumn& objectType, const IntegerColumn& databaseType)
{
    ExtendedPropertyScope scope;
    scope.databaseType = ValueOr(databaseType, -1);
    scope.objectType = ValueOr(objectType, -1);
    scope.connectionType = FirstCharacter(connectionType);
    scope.id = id.GetValue();
    return scope;
}

}  // namespace Quorix::Dao
