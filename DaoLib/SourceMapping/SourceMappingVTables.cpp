/*
 * Copies an object's live source mappings and their dependent rows into the _v tables, and reads
 * the stored rows back. Small helpers write the shared SQL text, and each method adds its own
 * condition before running it. The mapping table carries the parent object's key and filters on it
 * directly, while the dependent tables reach it through a subquery on the live mappings. Column
 * lists come from the row types, so a live row type and its version row type must stay in step.
 */
#include "DaoLib/SourceMapping/SourceMappingVTables.h"

#include <string>
#include <string_view>

namespace Quorix::Dao {
namespace {

// "INSERT INTO" the version table "(" its columns ")", "SELECT" the
// version number and the live columns "FROM" the live table; the caller
// adds the rows' condition. The version number and the version column lead
// both lists, so the values pair up by position.
template <class VersionRow, class LiveRow>
SqlText& CopyToVersionText(SqlText& sql, std::wstring_view liveTable, int32_t versionNumber)
{
    // Table(liveTable) is followed directly by "_v", so the version table's name is the live name
    // with that suffix. For version 7 the values start with the literal 7, and the live columns
    // follow. A column added to the live row type must be added at the same place in the version
    // row type, or the values shift.
    return sql << L"INSERT INTO " << Table(liveTable) << L"_v (" << SelectColumnList<VersionRow>() << L")\nSELECT "
               << versionNumber << L", " << SelectColumnList<LiveRow>() << L"\nFROM " << Table(liveTable);
}

// The rows of the object's mappings, found through the mappings.
SqlText& OfTheObjectsMappings(SqlText& sql, std::wstring_view mappingKeyColumn, int32_t parentObjectKey)
{
    // The subquery reads the live mapping table, so the dependent rows have to be copied while the
    // mappings still exist; once they are deleted it finds nothing to copy.
    return sql << L" WHERE " << mappingKeyColumn << L" IN\n(SELECT smt_source_mapping_key FROM "
               << Table(L"qx_source_mapping_tab WHERE smt_parent_obj_key = ") << parentObjectKey << L")";
}

template <class VersionRow> SqlText& SelectVersionsText(SqlText& sql, std::wstring_view liveTable)
{
    // The text ends in an open WHERE, so the caller must append a condition before running it.
    return sql << L"SELECT " << SelectColumnList<VersionRow>() << L"\nFROM " << Table(liveTable) << L"_v\nWHERE ";
}

}  // namespace

void SourceMappingTabVTable::CopyToVersion(int32_t versionNumber, int32_t parentObjectKey)
{
    // This table holds the parent object's key itself, so no subquery is needed.
    SqlText sql = Sql();
    CopyToVersionText<SourceMappingTabVTableRow, SourceMappingTabTableRow>(sql, L"qx_source_mapping_tab", versionNumber)
        << L" WHERE smt_parent_obj_key = " << parentObjectKey;
    ExecuteStatement(sql);
}

RowSet<SourceMappingTabVTableRow> SourceMappingTabVTable::GetByVersion(int32_t versionNumber)
{
    SqlText sql = Sql();
    SelectVersionsText<SourceMappingTabVTableRow>(sql, L"qx_source_mapping_tab")
        << L"smt_version_no = " << versionNumber;
    return SelectRows<SourceMappingTabVTableRow>(sql);
}

RowSet<SourceMappingTabVTableRow> SourceMappingTabVTable::GetByVersionAndParentObjectKey(int32_t versionNumber,
                                                                                         int32_t parentObjectKey)
{
    SqlText sql = Sql();
    SelectVersionsText<SourceMappingTabVTableRow>(sql, L"qx_source_mapping_tab")
        << L"smt_version_no = " << versionNumber << L" AND smt_parent_obj_key = " << parentObjectKey;
    return SelectRows<SourceMappingTabVTableRow>(sql);
}

RowSet<SourceMappingTabVTableRow> SourceMappingTabVTable::GetByParentObjectKey(int32_t parentObjectKey)
{
    // No ORDER BY is given, so rows of different versions may come back mixed; smt_version_no
    // tells them apart.
    SqlText sql = Sql();
    SelectVersionsText<SourceMappingTabVTableRow>(sql, L"qx_source_mapping_tab")
        << L"smt_parent_obj_key = " << parentObjectKey;
    return SelectRows<SourceMappingTabVTableRow>(sql);
}

template <class Interface, class VersionRow, class LiveRow, const MappingVersionNames& names>
void MappingRowVTable<Interface, VersionRow, LiveRow, names>::CopyToVersion(int32_t versionNumber,
                                                                            int32_t parentObjectKey)
{
    // The base class depends on a template parameter, so its members are found only through
    // this->.
    SqlText sql = this->Sql();
    CopyToVersionText<VersionRow, LiveRow>(sql, names.liveTable, versionNumber);
    OfTheObjectsMappings(sql, names.mappingKeyColumn, parentObjectKey);
    this->ExecuteStatement(sql);
}

template <class Interface, class VersionRow, class LiveRow, const MappingVersionNames& names>
RowSet<VersionRow> MappingRowVTable<Interface, VersionRow, LiveRow, names>::GetByVersion(int32_t versionNumber)
{
    SqlText sql = this->Sql();
    SelectVersionsText<VersionRow>(sql, names.liveTable) << names.versionColumn << L" = " << versionNumber;
    // The word template makes the compiler read the "<" after SelectRows as the start of template
    // arguments, not as a comparison.
    return this->template SelectRows<VersionRow>(sql);
}

// The member definitions are in this source file, so other files can link only to the
// instantiations listed here. A further dependent table needs its own line.
template class MappingRowVTable<ISourceMappingColVTable, SourceMappingColVTableRow, SourceMappingColTableRow,
                                kSourceMappingColVersions>;
template class MappingRowVTable<ISourceMappingAttVTable, SourceMappingAttVTableRow, SourceMappingAttTableRow,
                                kSourceMappingAttVersions>;
template class MappingRowVTable<ISourceMappingXatVTable, SourceMappingXatVTableRow, SourceMappingXatTableRow,
                                kSourceMappingXatVersions>;

}  // namespace Quorix::Dao
