#pragma once
// The sub-select of an object's key by its name, case-blind, that the OLAP
// tables compare their object key with.

#include <string>

#include "DaoLib/SqlText.h"

namespace Quorix::Dao {

// Writes "(SELECT oo_obj_key FROM <prefix>qx_obj_object WHERE UPPER(oo_name)
// = UPPER('<name>'))". More than one object of the name makes the
// repository refuse the statement.
inline void ObjectKeyByName(SqlText& sql, const std::wstring& objectName)
{
    sql << L"(SELECT oo_obj_key FROM " << Table(L"qx_obj_object") << L" WHERE " << UpperEquals(L"oo_name", objectName)
        << L")";
}

}  // namespace Quorix::Dao
