#pragma once
// The version tables of the source mappings (qx_source_mapping_tab_v and
// the _v tables of the column, attribute and custom generation rows). A
// version of an object's source mappings is a copy, under a version number
// the caller chooses, of the object's mappings and of every row of those
// mappings: each class copies its table's rows with one INSERT ... SELECT,
// and a whole version takes the copy of all four with the same number. The
// same on every database.

#include <cstdint>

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

class SourceMappingColVTable : public NameBoundTable<ISourceMappingColVTable> {
public:
    using NameBoundTable::NameBoundTable;

    void CopyToVersion(int32_t versionNumber, int32_t parentObjectKey) override;
    RowSet<SourceMappingColVTableRow> GetByVersion(int32_t versionNumber) override;
};

class SourceMappingAttVTable : public NameBoundTable<ISourceMappingAttVTable> {
public:
    using NameBoundTable::NameBoundTable;

    void CopyToVersion(int32_t versionNumber, int32_t parentObjectKey) override;
    RowSet<SourceMappingAttVTableRow> GetByVersion(int32_t versionNumber) override;
};

class SourceMappingXatVTable : public NameBoundTable<ISourceMappingXatVTable> {
public:
    using NameBoundTable::NameBoundTable;

    void CopyToVersion(int32_t versionNumber, int32_t parentObjectKey) override;
    RowSet<SourceMappingXatVTableRow> GetByVersion(int32_t versionNumber) override;
};

}  // namespace Quorix::Dao
