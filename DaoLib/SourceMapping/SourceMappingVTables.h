#pragma once
// The version tables of the source mappings (qx_source_mapping_tab_v and
// the _v tables of the column, attribute and custom generation rows). A
// version of an object's source mappings is a copy, under a version number
// the caller chooses, of the object's mappings and of every row of those
// mappings: each class copies its table's rows with one INSERT ... SELECT,
// and a whole version takes the copy of all four with the same number. The
// same on every database.

#include <cstdint>
#include <string_view>

#include "DaoLib/SourceMapping/SourceMappingRows.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Each copy stores what the live table holds now, whether or not rows are
// stored under that version number already.
class ISourceMappingTabVTable {
public:
    virtual ~ISourceMappingTabVTable() = default;
    virtual void CopyToVersion(int32_t versionNumber, int32_t parentObjectKey) = 0;
    // The mappings of every object stored under the version.
    virtual RowSet<SourceMappingTabVTableRow> GetByVersion(int32_t versionNumber) = 0;
    virtual RowSet<SourceMappingTabVTableRow> GetByVersionAndParentObjectKey(int32_t versionNumber,
                                                                             int32_t parentObjectKey) = 0;
    // The object's mappings in every stored version.
    virtual RowSet<SourceMappingTabVTableRow> GetByParentObjectKey(int32_t parentObjectKey) = 0;
};

class ISourceMappingColVTable {
public:
    virtual ~ISourceMappingColVTable() = default;
    virtual void CopyToVersion(int32_t versionNumber, int32_t parentObjectKey) = 0;
    virtual RowSet<SourceMappingColVTableRow> GetByVersion(int32_t versionNumber) = 0;
};

class ISourceMappingAttVTable {
public:
    virtual ~ISourceMappingAttVTable() = default;
    virtual void CopyToVersion(int32_t versionNumber, int32_t parentObjectKey) = 0;
    virtual RowSet<SourceMappingAttVTableRow> GetByVersion(int32_t versionNumber) = 0;
};

class ISourceMappingXatVTable {
public:
    virtual ~ISourceMappingXatVTable() = default;
    virtual void CopyToVersion(int32_t versionNumber, int32_t parentObjectKey) = 0;
    virtual RowSet<SourceMappingXatVTableRow> GetByVersion(int32_t versionNumber) = 0;
};

class SourceMappingTabVTable : public NameBoundTable<ISourceMappingTabVTable> {
public:
    using NameBoundTable::NameBoundTable;

    void CopyToVersion(int32_t versionNumber, int32_t parentObjectKey) override;
    RowSet<SourceMappingTabVTableRow> GetByVersion(int32_t versionNumber) override;
    RowSet<SourceMappingTabVTableRow> GetByVersionAndParentObjectKey(int32_t versionNumber,
                                                                     int32_t parentObjectKey) override;
    RowSet<SourceMappingTabVTableRow> GetByParentObjectKey(int32_t parentObjectKey) override;
};

// The version table of rows that belong to a source mapping by its key (the
// column, attribute and custom generation rows): the copy of the rows of
// the object's mappings, found through the mappings, and the rows of a
// version.
struct MappingVersionNames {
    std::wstring_view liveTable;
    std::wstring_view mappingKeyColumn;
    std::wstring_view versionColumn;
};

template <class Interface, class VersionRow, class LiveRow, const MappingVersionNames& names>
class MappingRowVTable : public NameBoundTable<Interface> {
public:
    using NameBoundTable<Interface>::NameBoundTable;

    void CopyToVersion(int32_t versionNumber, int32_t parentObjectKey) override;
    RowSet<VersionRow> GetByVersion(int32_t versionNumber) override;
};

inline constexpr MappingVersionNames kSourceMappingColVersions {L"qx_source_mapping_col", L"smc_source_mapping_key",
                                                                L"smc_version_no"};
inline constexpr MappingVersionNames kSourceMappingAttVersions {L"qx_source_mapping_att", L"sma_source_mapping_key",
                                                                L"sma_version_no"};
inline constexpr MappingVersionNames kSourceMappingXatVersions {L"qx_source_mapping_xat", L"smx_source_mapping_key",
                                                                L"smx_version_no"};

class SourceMappingColVTable : public MappingRowVTable<ISourceMappingColVTable, SourceMappingColVTableRow,
                                                       SourceMappingColTableRow, kSourceMappingColVersions> {
public:
    using MappingRowVTable::MappingRowVTable;
};

class SourceMappingAttVTable : public MappingRowVTable<ISourceMappingAttVTable, SourceMappingAttVTableRow,
                                                       SourceMappingAttTableRow, kSourceMappingAttVersions> {
public:
    using MappingRowVTable::MappingRowVTable;
};

class SourceMappingXatVTable : public MappingRowVTable<ISourceMappingXatVTable, SourceMappingXatVTableRow,
                                                       SourceMappingXatTableRow, kSourceMappingXatVersions> {
public:
    using MappingRowVTable::MappingRowVTable;
};

}  // namespace Quorix::Dao
