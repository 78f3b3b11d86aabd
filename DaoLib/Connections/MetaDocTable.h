#pragma once
// The documentation settings of each object type (qx_meta_doc): an active
// setting and sixteen numbered entries, each a label, a short text, three
// one-character settings (before, user, cascade) and an order number. The
// settings are stored and returned as given. One class serves every
// repository database.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

inline constexpr std::size_t kMetaDocEntries = 16;

// Entry N of a row or of the settings is element N - 1 of each series.
struct MetaDocTableRow {
    IntegerColumn md_obj_type_key;
    TextColumn md_active;
    std::array<TextColumn, kMetaDocEntries> md_label;
    std::array<TextColumn, kMetaDocEntries> md_short;
    std::array<TextColumn, kMetaDocEntries> md_before;
    std::array<TextColumn, kMetaDocEntries> md_user;
    std::array<IntegerColumn, kMetaDocEntries> md_order;
    std::array<TextColumn, kMetaDocEntries> md_cascade;

    // md_obj_type_key, md_active, md_label_1 .. md_label_16, md_short_1 ..,
    // md_before_1 .., md_user_1 .., md_order_1 .., md_cascade_1 .. md_cascade_16.
    static ColumnDescriptors GetColumnDescriptors(MetaDocTableRow& row);
};

// Every setting of an object type but its key, as Insert and Update write
// them.
struct MetaDocSettings {
    std::wstring md_active;
    std::array<std::wstring, kMetaDocEntries> md_label;
    std::array<std::wstring, kMetaDocEntries> md_short;
    std::array<std::wstring, kMetaDocEntries> md_before;
    std::array<std::wstring, kMetaDocEntries> md_user;
    std::array<int32_t, kMetaDocEntries> md_order {};
    std::array<std::wstring, kMetaDocEntries> md_cascade;
};

class IMetaDocTable {
public:
    virtual ~IMetaDocTable() = default;
    // Writes all 98 columns; an existing row of the type is not looked for.
    virtual void Insert(int32_t objTypeKey, const MetaDocSettings& settings) = 0;
    virtual RowSet<MetaDocTableRow> List() = 0;
    virtual RowSet<MetaDocTableRow> GetByObjTypeKey(int32_t objTypeKey) = 0;
    // Rewrites every setting of the type's rows.
    virtual void Update(int32_t objTypeKey, const MetaDocSettings& settings) = 0;
    virtual void Delete(int32_t objTypeKey) = 0;
};

class MetaDocTable : public NameBoundTable<IMetaDocTable> {
public:
    using NameBoundTable::NameBoundTable;

    void Insert(int32_t objTypeKey, const MetaDocSettings& settings) override;
    RowSet<MetaDocTableRow> List() override;
    RowSet<MetaDocTableRow> GetByObjTypeKey(int32_t objTypeKey) override;
    void Update(int32_t objTypeKey, const MetaDocSettings& settings) override;
    void Delete(int32_t objTypeKey) override;
};

}  // namespace Quorix::Dao
