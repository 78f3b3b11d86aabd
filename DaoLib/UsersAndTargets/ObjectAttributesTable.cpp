/*
 * Reads and writes one document per object key and type. Key and type become part of the SQL text,
 * while the document travels as the bound parameter for the single question mark. The look-up,
 * Update and Delete share the same condition, so they reach the same rows. Insert does not look
 * for an existing row; a caller that wants to write in either case can call Update and insert when
 * it returns false.
 */
#include "DaoLib/UsersAndTargets/ObjectAttributesTable.h"

namespace Quorix::Dao {

RowSet<ObjectAttributesTableRow> ObjectAttributesTable::List()
{
    // Only the key is sorted on, so the documents of one object come in no fixed order.
    return SelectRows<ObjectAttributesTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjectAttributesTableRow>()
                                                      << L" FROM " << Table(L"qx_object_attributes ")
                                                      << L"ORDER BY oat_obj_key");
}

std::optional<ObjectAttributesTableRow> ObjectAttributesTable::GetByObjectKeyAndType(int32_t objectKey,
                                                                                     const std::wstring& type)
{
    return SelectOptionalRowWithWholeText(Sql()
                                              << L"SELECT " << SelectColumnList<ObjectAttributesTableRow>() << L" FROM "
                                              << Table(L"qx_object_attributes ") << L"WHERE oat_obj_key = " << objectKey
                                              << L" AND " << UpperEquals(L"oat_att_type", type),
                                          &ObjectAttributesTableRow::oat_att_values_json);
}

void ObjectAttributesTable::Insert(int32_t objectKey, const std::wstring& type, const std::wstring& document)
{
    ExecuteWithTextParameters(Sql() << L"INSERT INTO " << Table(L"qx_object_attributes ")
                                    << L"(oat_obj_key, oat_att_type, oat_att_values_json) VALUES (" << objectKey
                                    << L", " << Quoted(type) << L", ?)",
                              {document});
}

bool ObjectAttributesTable::Update(int32_t objectKey, const std::wstring& type, const std::wstring& document)
{
    // The stored type keeps its spelling: an update for "connectionproperties" changes the
    // document under "ConnectionProperties" and leaves that name as it is.
    return ExecuteWithTextParameters(Sql() << L"UPDATE " << Table(L"qx_object_attributes ")
                                           << L"SET oat_att_values_json = ? WHERE oat_obj_key = " << objectKey
                                           << L" AND " << UpperEquals(L"oat_att_type", type),
                                     {document});
}

bool ObjectAttributesTable::Delete(int32_t objectKey, const std::wstring& type)
{
    // Types that differ only in case all meet this condition, so one call removes them together.
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_object_attributes ") << L"WHERE oat_obj_key = "
                                        << objectKey << L" AND " << UpperEquals(L"oat_att_type", type));
}

}  // namespace Quorix::Dao
