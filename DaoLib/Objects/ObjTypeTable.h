#pragma once
// The object types (qx_obj_type): key, short code, description, class
// character, name pre- and postfix, tablespaces, position, end-user
// visibility and option texts. The caller gives a new type its key; inserts
// and updates write only the members present in the values.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "DaoLib/OptionalColumnTables.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// ot_storage_otions is the repository column's own spelling.
#define QX_OBJ_TYPE_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, ot_type_key)                                                                                       \
    COLUMN(Text, ot_short_code, 1)                                                                                     \
    COLUMN(Text, ot_description, 64)                                                                                   \
    COLUMN(Text, ot_class, 1)                                                                                          \
    COLUMN(Text, ot_pre_fix, 12)                                                                                       \
    COLUMN(Text, ot_post_fix, 12)                                                                                      \
    COLUMN(Text, ot_tablespace, 64)                                                                                    \
    COLUMN(Text, ot_index_tablespace, 64)                                                                              \
    COLUMN(Integer, ot_like_obj)                                                                                       \
    COLUMN(Integer, ot_sub_type)                                                                                       \
    COLUMN(Integer, ot_position)                                                                                       \
    COLUMN(Text, ot_end_user_visible, 1)                                                                               \
    COLUMN(Text, ot_flags, 64)                                                                                         \
    COLUMN(Text, ot_index_options, 4000)                                                                               \
    COLUMN(Text, ot_storage_otions, 4000)                                                                              \
    COLUMN(Text, ot_options, 4000)

struct ObjTypeTableRow {
    QX_DAO_ROW(ObjTypeTableRow, QX_OBJ_TYPE_COLUMNS)
};

class IObjTypeTable {
public:
    // Every non-key column, each present or absent.
    using OptionalColumns = ObjTypeOptionalColumns;
    // The lowest and the highest type key, both included.
    using KeyRange = std::pair<int32_t, int32_t>;

    virtual ~IObjTypeTable() = default;
    virtual void Insert(int32_t typeKey, const OptionalColumns& values) = 0;
    virtual RowSet<ObjTypeTableRow> ListAll() = 0;
    // The types with a position above zero, by position.
    virtual RowSet<ObjTypeTableRow> ListPositioned(const std::optional<KeyRange>& keys) = 0;
    virtual RowSet<ObjTypeTableRow> GetByKey(int32_t typeKey) = 0;
    // Classes and descriptions compare case-blind.
    virtual RowSet<ObjTypeTableRow> GetByKeyAndClass(int32_t typeKey, wchar_t objectClass) = 0;
    virtual RowSet<ObjTypeTableRow> GetByDescription(const std::wstring& description) = 0;
    virtual RowSet<ObjTypeTableRow> ListByClass(wchar_t objectClass) = 0;
    // Sends nothing when no member is present.
    virtual void Update(int32_t typeKey, const OptionalColumns& values) = 0;
};

class ObjTypeTable : public RepositoryBoundTable<IObjTypeTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(int32_t typeKey, const OptionalColumns& values) override;
    RowSet<ObjTypeTableRow> ListAll() override;
    RowSet<ObjTypeTableRow> ListPositioned(const std::optional<KeyRange>& keys) override;
    RowSet<ObjTypeTableRow> GetByKey(int32_t typeKey) override;
    RowSet<ObjTypeTableRow> GetByKeyAndClass(int32_t typeKey, wchar_t objectClass) override;
    RowSet<ObjTypeTableRow> GetByDescription(const std::wstring& description) override;
    RowSet<ObjTypeTableRow> ListByClass(wchar_t objectClass) override;
    void Update(int32_t typeKey, const OptionalColumns& values) override;

private:
    RowSet<ObjTypeTableRow> Select(const std::wstring& rest);
};

}  // namespace Quorix::Dao
