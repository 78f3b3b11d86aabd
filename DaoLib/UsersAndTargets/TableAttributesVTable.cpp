/*
 * Reads, rewrites and deletes the version copies that TableAttributesTable::CopyToVersion adds. An
 * update addresses one version and type of an object, while the read and the delete go by object
 * key alone and so span all its versions.
 */
#include "DaoLib/UsersAndTargets/TableAttributesVTable.h"

#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

RowSet<TableAttributesVTableRow> TableAttributesVTable::GetByObjectKey(int32_t objectKey)
{
    return SelectRows<TableAttributesVTableRow>(Sql() << L"SELECT " << SelectColumnList<TableAttributesVTableRow>()
                                                      << L" FROM " << Table(L"qx_table_attributes_v ")
                                                      << L"WHERE ta_obj_key = " << objectKey);
}

bool TableAttributesVTable::Update(int32_t objectKey, int32_t versionNo, const std::wstring& type,
                                   const TableAttributesValues& values)
{
    // The literals are made for the dialect of this repository's database. They cover the whole
    // value list, so the SET clause needs no check for being empty.
    const ColumnLiterals columns = values.Literals(SqlDialect::ForRepositoryType(Repository().GetType()));
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_table_attributes_v ") << L"SET "
                                        << AssignmentList(columns) << L" WHERE ta_obj_key = " << objectKey
                                        << L" AND ta_version_no = " << versionNo << L" AND ta_type = " << Quoted(type));
}

bool TableAttributesVTable::DeleteByObjectKey(int32_t objectKey)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_table_attributes_v ") << L"WHERE ta_obj_key = "
                                        << objectKey);
}

}  // namespace Quorix::Dao
