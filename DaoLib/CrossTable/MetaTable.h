#pragma once
// The repository's own settings (qx_meta), kept in one row: name, type
// code and description, table list and database, schemas, satellite
// indicator, icon set, a free flags text (meta_flags), a wizard set key and
// eleven one-character switches meta_version_* of the actions that keep a
// version. Every update changes every row; the reads that expect the one
// row fail on more.

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/RowValues.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The columns an insert writes, in row order but for the wizard set key.
#define QX_META_LEADING_COLUMNS(COLUMN)                                                                                \
    COLUMN(Text, meta_name, 64)                                                                                        \
    COLUMN(Text, meta_type_code, 1)                                                                                    \
    COLUMN(Text, meta_type_desc, 40)                                                                                   \
    COLUMN(Text, meta_tables, 64)                                                                                      \
    COLUMN(Text, meta_database, 1024)                                                                                  \
    COLUMN(Text, meta_dss_schema, 1024)                                                                                \
    COLUMN(Text, meta_satellite_ind, 1)                                                                                \
    COLUMN(Text, meta_parent_schema, 64)                                                                               \
    COLUMN(Text, meta_version_table_delete, 1)                                                                         \
    COLUMN(Text, meta_version_table_create, 1)                                                                         \
    COLUMN(Text, meta_version_script_delete, 1)                                                                        \
    COLUMN(Text, meta_version_script_save, 1)                                                                          \
    COLUMN(Text, meta_version_proc_delete, 1)                                                                          \
    COLUMN(Text, meta_version_proc_compile, 1)                                                                         \
    COLUMN(Text, meta_version_connect_delete, 1)                                                                       \
    COLUMN(Text, meta_version_connect_save, 1)                                                                         \
    COLUMN(Text, meta_version_template_save, 1)                                                                        \
    COLUMN(Text, meta_version_index_delete, 1)                                                                         \
    COLUMN(Integer, meta_icon_set)                                                                                     \
    COLUMN(Text, meta_flags, 64)
#define QX_META_INSERTED_COLUMNS(COLUMN)                                                                               \
    QX_META_LEADING_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Text, meta_version_template_delete, 1)
#define QX_META_COLUMNS(COLUMN)                                                                                        \
    QX_META_LEADING_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, meta_wizard_set_key)                                                                               \
    COLUMN(Text, meta_version_template_delete, 1)

struct MetaTableRow {
    QX_DAO_ROW(MetaTableRow, QX_META_COLUMNS)
};

// The values of a new settings row; texts are written as given, '' for an
// empty one.
struct MetaTableValues {
    QX_DAO_ROW_VALUES(QX_META_INSERTED_COLUMNS)
};

// The marker kept inside meta_flags: ~CO, Y or N, -, Y or N, -, the count
// years * 12 + months in decimal, CO; (for example ~COY-N-18CO;).
struct MetaFlagsMarker {
    bool firstFlag = false;
    bool secondFlag = false;
    uint32_t years = 0;
    uint32_t months = 0;
};

// The eleven meta_version_* switches; each member belongs to the column of
// the same words (tableCreate to meta_version_table_create).
struct MetaVersionFlags {
    bool tableCreate = false;
    bool tableDelete = false;
    bool scriptSave = false;
    bool scriptDelete = false;
    bool procCompile = false;
    bool procDelete = false;
    bool connectSave = false;
    bool connectDelete = false;
    bool templateSave = false;
    bool templateDelete = false;
    bool indexDelete = false;
};

class IMetaTable {
public:
    virtual ~IMetaTable() = default;
    // A settings row; the wizard set key is left to the database.
    virtual void Insert(const MetaTableValues& values) = 0;
    virtual RowSet<MetaTableRow> GetAll() = 0;
    // Absent without a settings row or without a marker in meta_flags; the
    // first marker counts. More than one settings row throws
    // std::runtime_error, a count beyond 32 bits std::out_of_range.
    virtual std::optional<MetaFlagsMarker> GetFlagsMarker() = 0;
    // A switch is on when its column holds exactly Y or y. Absent without a
    // settings row; more than one throws std::runtime_error.
    virtual std::optional<MetaVersionFlags> GetVersionFlags() = 0;
    // 'A' when set, an empty text when not.
    virtual void SetSatelliteIndicator(bool indicator) = 0;
    // The type code is stored upper-cased; absent arguments leave their
    // columns as they are.
    virtual void UpdateNameAndSchema(const std::wstring& name, std::optional<wchar_t> typeCode,
                                     const std::optional<std::wstring>& dssSchema) = 0;
    // Replaces the marker inside meta_flags (or adds it at the end), keeping
    // the rest of the text. A marker that could not be read back (months
    // above 11, a count beyond 32 bits) or a text that would outgrow the
    // column throws std::invalid_argument before anything changes.
    virtual void SetFlagsMarker(const MetaFlagsMarker& marker) = 0;
    // Writes Y or N into each switch.
    virtual void SetVersionFlags(const MetaVersionFlags& flags) = 0;
};

class MetaTable : public NameBoundTable<IMetaTable> {
public:
    using NameBoundTable::NameBoundTable;

    void Insert(const MetaTableValues& values) override;
    RowSet<MetaTableRow> GetAll() override;
    std::optional<MetaFlagsMarker> GetFlagsMarker() override;
    std::optional<MetaVersionFlags> GetVersionFlags() override;
    void SetSatelliteIndicator(bool indicator) override;
    void UpdateNameAndSchema(const std::wstring& name, std::optional<wchar_t> typeCode,
                             const std::optional<std::wstring>& dssSchema) override;
    void SetFlagsMarker(const MetaFlagsMarker& marker) override;
    void SetVersionFlags(const MetaVersionFlags& flags) override;

private:
    std::optional<MetaTableRow> GetSingleRow();
};

}  // namespace Quorix::Dao
