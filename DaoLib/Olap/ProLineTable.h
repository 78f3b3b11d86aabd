#pragma once
// The lines of the repository's procedures (qx_pro_line), one row per line,
// and their version copy (qx_pro_line_v). A Teradata repository keeps them
// in qx_zt_pro_line and qx_zt_pro_line_v instead, for every operation.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_PRO_LINE_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, pl_obj_key)                                                                                        \
    COLUMN(Integer, pl_line_no)                                                                                        \
    COLUMN(Text, pl_line, 4000)

struct ProLineTableRow {
    QX_DAO_ROW(ProLineTableRow, QX_PRO_LINE_COLUMNS)
};

class IProLineTable {
public:
    virtual ~IProLineTable() = default;
    virtual void Insert(int32_t objectKey, int32_t lineNumber, const std::wstring& line) = 0;
    // Copies every line of the procedure into the version table under the
    // version number.
    virtual void CopyToVersion(int32_t versionNumber, int32_t objectKey) = 0;
    // The procedure's lines by ascending line number.
    virtual RowSet<ProLineTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // False when no such line exists; nothing is added then.
    virtual bool UpdateLine(int32_t objectKey, int32_t lineNumber, const std::wstring& line) = 0;
    // False when the procedure had no lines.
    virtual bool DeleteByObjectKey(int32_t objectKey) = 0;
};

class ProLineTable : public NameBoundTable<IProLineTable> {
public:
    using NameBoundTable::NameBoundTable;

    void Insert(int32_t objectKey, int32_t lineNumber, const std::wstring& line) override;
    void CopyToVersion(int32_t versionNumber, int32_t objectKey) override;
    RowSet<ProLineTableRow> GetByObjectKey(int32_t objectKey) override;
    bool UpdateLine(int32_t objectKey, int32_t lineNumber, const std::wstring& line) override;
    bool DeleteByObjectKey(int32_t objectKey) override;

protected:
    virtual std::wstring_view Lines() const { return L"qx_pro_line"; }
    virtual std::wstring_view Versions() const { return L"qx_pro_line_v"; }
};

class ProLineTableTeradata : public ProLineTable {
public:
    using ProLineTable::ProLineTable;

protected:
    std::wstring_view Lines() const override { return L"qx_zt_pro_line"; }
    std::wstring_view Versions() const override { return L"qx_zt_pro_line_v"; }
};

}  // namespace Quorix::Dao
