#pragma once
// The repository's naming defaults (qx_meta_names): one row per named item
// (a standard column of generated tables, such as dss_load_date) with the
// name to use for it, a prefix, a postfix and a one-character default
// marker. Items and names compare case-blind.

#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_META_NAMES_COLUMNS(COLUMN)                                                                                  \
    COLUMN(Text, mn_object, 64)                                                                                        \
    COLUMN(Text, mn_default, 1)                                                                                        \
    COLUMN(Text, mn_prefix, 64)                                                                                        \
    COLUMN(Text, mn_postfix, 64)                                                                                       \
    COLUMN(Text, mn_name, 256)

struct MetaNamesTableRow {
    QX_DAO_ROW(MetaNamesTableRow, QX_META_NAMES_COLUMNS)
};

// Updates and the delete report false when no row matched.
class IMetaNamesTable {
public:
    virtual ~IMetaNamesTable() = default;
    virtual void Insert(const std::wstring& object, const std::wstring& defaultMarker, const std::wstring& prefix,
                        const std::wstring& postfix, const std::wstring& name) = 0;
    virtual RowSet<MetaNamesTableRow> GetAll() = 0;
    virtual RowSet<MetaNamesTableRow> GetByObject(const std::wstring& object) = 0;
    virtual RowSet<MetaNamesTableRow> GetByName(const std::wstring& name) = 0;
    // The rows of that name get the item, marker, prefix and postfix.
    virtual bool UpdateByName(const std::wstring& name, const std::wstring& object, const std::wstring& defaultMarker,
                              const std::wstring& prefix, const std::wstring& postfix) = 0;
    // The rows of the item get the name, prefix and postfix.
    virtual bool UpdateByObject(const std::wstring& object, const std::wstring& name, const std::wstring& prefix,
                                const std::wstring& postfix) = 0;
    virtual bool UpdateNameByObject(const std::wstring& object, const std::wstring& name) = 0;
    virtual bool DeleteByName(const std::wstring& name) = 0;
};

class MetaNamesTable : public RepositoryBoundTable<IMetaNamesTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(const std::wstring& object, const std::wstring& defaultMarker, const std::wstring& prefix,
                const std::wstring& postfix, const std::wstring& name) override;
    RowSet<MetaNamesTableRow> GetAll() override;
    RowSet<MetaNamesTableRow> GetByObject(const std::wstring& object) override;
    RowSet<MetaNamesTableRow> GetByName(const std::wstring& name) override;
    bool UpdateByName(const std::wstring& name, const std::wstring& object, const std::wstring& defaultMarker,
                      const std::wstring& prefix, const std::wstring& postfix) override;
    bool UpdateByObject(const std::wstring& object, const std::wstring& name, const std::wstring& prefix,
                        const std::wstring& postfix) override;
    bool UpdateNameByObject(const std::wstring& object, const std::wstring& name) override;
    bool DeleteByName(const std::wstring& name) override;

private:
    SqlText SelectAll() const;
};

}  // namespace Quorix::Dao
