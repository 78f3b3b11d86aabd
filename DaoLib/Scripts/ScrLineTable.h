#pragma once
// The lines of the repository's scripts (qx_scr_line), one row per line, and
// their version copy (qx_scr_line_v). The job thread reads a script's lines
// in line order when it writes the script's file.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_SCR_LINE_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, sl_obj_key)                                                                                        \
    COLUMN(Integer, sl_line_no)                                                                                        \
    COLUMN(Text, sl_line, 4000)

struct ScrLineTableRow {
    QX_DAO_ROW(ScrLineTableRow, QX_SCR_LINE_COLUMNS)
    // The line's text; a NULL line is the empty text.
    std::wstring GetLine() const { return Rdbms::ToWString(sl_line); }
};

class IScrLineTable {
public:
    virtual ~IScrLineTable() = default;
    virtual void Insert(int32_t objectKey, int32_t lineNumber, const std::wstring& line) = 0;
    // Copies every line of the script into the version table under the
    // version number.
    virtual void CopyToVersion(int32_t versionNumber, int32_t objectKey) = 0;
    // The script's lines by ascending line number.
    virtual RowSet<ScrLineTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // False when the script had no lines.
    virtual bool DeleteByObject(int32_t objectKey) = 0;
};

class ScrLineTable : public RepositoryBoundTable<IScrLineTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(int32_t objectKey, int32_t lineNumber, const std::wstring& line) override;
    void CopyToVersion(int32_t versionNumber, int32_t objectKey) override;
    RowSet<ScrLineTableRow> GetByObjectKey(int32_t objectKey) override;
    bool DeleteByObject(int32_t objectKey) override;
};

}  // namespace Quorix::Dao
