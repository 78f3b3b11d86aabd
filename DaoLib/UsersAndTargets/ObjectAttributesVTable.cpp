/*
 * Lists, changes and deletes attribute documents that are kept per object, type and version
 * number. Update names one version, while the listing and Delete go by object and type alone and
 * so cover all versions.
 */
#include "DaoLib/UsersAndTargets/ObjectAttributesVTable.h"

namespace Quorix::Dao {

RowSet<ObjectAttributesVTableRow> ObjectAttributesVTable::ListByObjectKeyAndType(int32_t objectKey,
                                                                                 const std::wstring& type)
{
    // Without an ORDER BY the position of a row says nothing about its version.
    return SelectRows<ObjectAttributesVTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjectAttributesVTableRow>()
                                                       << L" FROM " << Table(L"qx_object_attributes_v ")
                                                       << L"WHERE oat_obj_key = " << objectKey << L" AND "
                                                       << UpperEquals(L"oat_att_type", type));
}

bool ObjectAttributesVTable::Update(int32_t objectKey, int32_t versionNo, const std::wstring& type,
                                    const std::wstring& document)
{
    // With versions 1, 2 and 3 stored, versionNo 2 rewrites that document and leaves the other two
    // alone.
    return ExecuteWithTextParameters(
        Sql() << L"UPDATE " << Table(L"qx_object_attributes_v ") << L"SET oat_att_values_json = ? WHERE oat_obj_key = "
              << objectKey << L" AND oat_version_no = " << versionNo << L" AND " << UpperEquals(L"oat_att_type", type),
        {document});
}

bool ObjectAttributesVTable::Delete(int32_t objectKey, const std::wstring& type)
{
    // The same three versions would all go in this one statement.
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_object_attributes_v ")
                                        << L"WHERE oat_obj_key = " << objectKey << L" AND "
                                        << UpperEquals(L"oat_att_type", type));
}

}  // namespace Quorix::Dao
