#pragma once
// The sub-select of an object's key by its name, case-blind, and its type,
// that the OLAP tables compare their object key with. The type keeps an
// object of another kind with the same name from making the sub-select
// answer two rows, which the repository refuses.

#include <cstdint>
#include <string>

#include "DaoLib/CrossTable/ObjectTypeKinds.h"
#include "DaoLib/SqlText.h"

namespace Quorix::Dao {

// Writes "(SELECT oo_obj_key FROM <prefix>qx_obj_object WHERE UPPER(oo_name)
// = UPPER('<name>') AND oo_type_key = <type>)".
inline void ObjectKeyByNameAndType(SqlText& sql, const std::wstring& objectName, int32_t objectType)
{
    sql << L"(SELECT oo_obj_key FROM " << Table(L"qx_obj_object") << L" WHERE " << UpperEquals(L"oo_name", objectName)
        << L" AND oo_type_key = " << objectType << L")";
}

}  // namespace Quorix::Dao
