/*
 * Declares a table of general-purpose rows, with one struct for reading them and another for
 * writing them. Rows come back as MetaAdminTableRow with a named field per column, while new
 * values go in as MetaAdminValues, whose arrays let the SQL be built in loops. Both shapes
 * describe the same 36 values, so a change to the number of columns has to be made in both and in
 * the loops that join them. Rows are addressed by type alone, and a type may have several.
 */
#pragma once
// Administration settings of the repository (qx_meta_admin): rows of a
// fixed generic shape, found by their one-character type (compared
// case-blind): twelve texts, twelve one-character indicators and twelve
// numbers, whose meaning the type gives.

#include <array>
#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The names have to agree with those ValueColumnNames puts together from a stem and a number from
// 1 to 12. A column added here alone would be read but not written by Insert or UpdateByType.
#define QX_META_ADMIN_COLUMNS(COLUMN)                                                                                  \
    COLUMN(Text, ma_type, 1)                                                                                           \
    COLUMN(Text, ma_text_1, 4000)                                                                                      \
    COLUMN(Text, ma_text_2, 4000)                                                                                      \
    COLUMN(Text, ma_text_3, 4000)                                                                                      \
    COLUMN(Text, ma_text_4, 4000)                                                                                      \
    COLUMN(Text, ma_text_5, 4000)                                                                                      \
    COLUMN(Text, ma_text_6, 4000)                                                                                      \
    COLUMN(Text, ma_text_7, 4000)                                                                                      \
    COLUMN(Text, ma_text_8, 4000)                                                                                      \
    COLUMN(Text, ma_text_9, 4000)                                                                                      \
    COLUMN(Text, ma_text_10, 4000)                                                                                     \
    COLUMN(Text, ma_text_11, 4000)                                                                                     \
    COLUMN(Text, ma_text_12, 4000)                                                                                     \
    COLUMN(Text, ma_ind_1, 1)                                                                                          \
    COLUMN(Text, ma_ind_2, 1)                                                                                          \
    COLUMN(Text, ma_ind_3, 1)                                                                                          \
    COLUMN(Text, ma_ind_4, 1)                                                                                          \
    COLUMN(Text, ma_ind_5, 1)                                                                                          \
    COLUMN(Text, ma_ind_6, 1)                                                                                          \
    COLUMN(Text, ma_ind_7, 1)                                                                                          \
    COLUMN(Text, ma_ind_8, 1)                                                                                          \
    COLUMN(Text, ma_ind_9, 1)                                                                                          \
    COLUMN(Text, ma_ind_10, 1)                                                                                         \
    COLUMN(Text, ma_ind_11, 1)                                                                                         \
    COLUMN(Text, ma_ind_12, 1)                                                                                         \
    COLUMN(Integer, ma_val_1)                                                                                          \
    COLUMN(Integer, ma_val_2)                                                                                          \
    COLUMN(Integer, ma_val_3)                                                                                          \
    COLUMN(Integer, ma_val_4)                                                                                          \
    COLUMN(Integer, ma_val_5)                                                                                          \
    COLUMN(Integer, ma_val_6)                                                                                          \
    COLUMN(Integer, ma_val_7)                                                                                          \
    COLUMN(Integer, ma_val_8)                                                                                          \
    COLUMN(Integer, ma_val_9)                                                                                          \
    COLUMN(Integer, ma_val_10)                                                                                         \
    COLUMN(Integer, ma_val_11)                                                                                         \
    COLUMN(Integer, ma_val_12)

// Has the type as its first field, which MetaAdminValues lacks. To change a stored row, a caller
// copies its fields into the arrays, ma_text_1 to texts[0] and so on, and passes the type
// separately.
struct MetaAdminTableRow {
    QX_DAO_ROW(MetaAdminTableRow, QX_META_ADMIN_COLUMNS)
};

// The values of one row but its type: ma_text_1 to ma_text_12, ma_ind_1 to
// ma_ind_12 and ma_val_1 to ma_val_12. Texts and indicators are written as
// given ('' for an empty one, never NULL).
struct MetaAdminValues {
    // Index 0 is ma_text_1 and index 11 is ma_text_12. An element left alone is an empty string
    // and overwrites whatever the column held when the values go to UpdateByType.
    std::array<std::wstring, 12> texts;
    // Held as strings, so nothing in this struct limits them to one character; the column's width
    // is 1, and keeping to it is up to the caller.
    std::array<std::wstring, 12> indicators;
    // The braces set all twelve to 0. Without them, numbers the caller does not fill in would be
    // indeterminate, whereas the strings above start out empty by themselves.
    std::array<int32_t, 12> numbers {};
};

// Has no partial update and no access to a single row among several of one type. To change one
// value, a caller reads the row with GetByType, fills in a complete MetaAdminValues and writes it
// back.
class IMetaAdminTable {
public:
    virtual ~IMetaAdminTable() = default;
    // A new row, whether or not the type has rows already.
    virtual void Insert(const std::wstring& type, const MetaAdminValues& values) = 0;
    // Returns every row of the type in no set order, as the query has no ORDER BY. A type without
    // rows gives an empty set.
    virtual RowSet<MetaAdminTableRow> GetByType(const std::wstring& type) = 0;
    // Rewrites every value of every row of the type.
    virtual void UpdateByType(const std::wstring& type, const MetaAdminValues& values) = 0;
    // Removes all rows of the type at once, however many Insert has added, and does nothing for a
    // type that has none.
    virtual void DeleteByType(const std::wstring& type) = 0;
};

// Adds no fields to NameBoundTable and inherits its constructors.
class MetaAdminTable : public NameBoundTable<IMetaAdminTable> {
public:
    using NameBoundTable::NameBoundTable;

    // Names its columns in the statement, so the order of columns in the database table does not
    // matter.
    void Insert(const std::wstring& type, const MetaAdminValues& values) override;
    RowSet<MetaAdminTableRow> GetByType(const std::wstring& type) override;
    // Does not create a row when the type has none, so a caller that may be first has to check
    // with GetByType and use Insert. The type itself is not rewritten and keeps the case it was
    // stored in.
    void UpdateByType(const std::wstring& type, const MetaAdminValues& values) override;
    void DeleteByType(const std::wstring& type) override;
};

}  // namespace Quorix::Dao
