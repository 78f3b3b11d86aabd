#pragma once
// The primary-index columns of an object, from the column table of its type:
// the columns whose primary-index indicator is set, in the order of the
// indicator. What counts as set differs between the databases: neither NULL,
// 'N', '0' nor blank; on Oracle a '0' counts as set. The caller names the
// table and the column prefix, which must be a pair of
// GetMetaColTableNameAndColumnPrefix.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_OBJ_INDEX_COL_COLUMNS(PREFIXED, FIXED)                                                                      \
    PREFIXED(Integer, obj_key)                                                                                         \
    PREFIXED(Integer, col_key)                                                                                         \
    PREFIXED(Text, col_name, 64)

struct ObjIndexColTableRow {
    QX_DAO_PREFIXED_ROW(ObjIndexColTableRow, QX_OBJ_INDEX_COL_COLUMNS)
};

class IObjIndexColTable {
public:
    virtual ~IObjIndexColTable() = default;
    virtual RowSet<ObjIndexColTableRow> ListPrimaryIndexColumns(int32_t objectKey, const std::wstring& tableName,
                                                                const std::wstring& columnPrefix) = 0;
};

class ObjIndexColTable : public NameBoundTable<IObjIndexColTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<ObjIndexColTableRow> ListPrimaryIndexColumns(int32_t objectKey, const std::wstring& tableName,
                                                        const std::wstring& columnPrefix) final;

protected:
    // The conditions on the indicator column, each on a line beginning AND.
    virtual std::wstring IndicatorIsSet(const std::wstring& indicator) const = 0;
};

class ObjIndexColTableDb2 : public ObjIndexColTable {
public:
    using ObjIndexColTable::ObjIndexColTable;

protected:
    std::wstring IndicatorIsSet(const std::wstring& indicator) const override;
};

// The statement of DB2.
class ObjIndexColTableSqlServer : public ObjIndexColTableDb2 {
public:
    using ObjIndexColTableDb2::ObjIndexColTableDb2;
};

class ObjIndexColTableTeradata : public ObjIndexColTable {
public:
    using ObjIndexColTable::ObjIndexColTable;

protected:
    std::wstring IndicatorIsSet(const std::wstring& indicator) const override;
};

class ObjIndexColTableOracle : public ObjIndexColTable {
public:
    using ObjIndexColTable::ObjIndexColTable;

protected:
    std::wstring IndicatorIsSet(const std::wstring& indicator) const override;
};

}  // namespace Quorix::Dao
