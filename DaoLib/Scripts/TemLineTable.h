#pragma once
// The lines of the repository's templates (qx_tem_line), one row per line,
// and their version copy (qx_tem_line_v).

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_TEM_LINE_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, tl_obj_key)                                                                                        \
    COLUMN(Integer, tl_line_no)                                                                                        \
    COLUMN(Text, tl_line, 4000)

struct TemLineTableRow {
    QX_DAO_ROW(TemLineTableRow, QX_TEM_LINE_COLUMNS)
};

class ITemLineTable {
public:
    virtual ~ITemLineTable() = default;
    virtual void Insert(int32_t objectKey, int32_t lineNumber, const std::wstring& line) = 0;
    // Copies every line of the template into the version table under the
    // version number.
    virtual void CopyToVersion(int32_t versionNumber, int32_t objectKey) = 0;
    // The template's lines by ascending line number.
    virtual RowSet<TemLineTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // Replaces the text of one line; false when the template has no such line.
    virtual bool UpdateLine(int32_t objectKey, int32_t lineNumber, const std::wstring& line) = 0;
    // False when the template had no lines.
    virtual bool DeleteByObject(int32_t objectKey) = 0;
};

class TemLineTable : public RepositoryBoundTable<ITemLineTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(int32_t objectKey, int32_t lineNumber, const std::wstring& line) override;
    void CopyToVersion(int32_t versionNumber, int32_t objectKey) override;
    RowSet<TemLineTableRow> GetByObjectKey(int32_t objectKey) override;
    bool UpdateLine(int32_t objectKey, int32_t lineNumber, const std::wstring& line) override;
    bool DeleteByObject(int32_t objectKey) override;
};

}  // namespace Quorix::Dao
