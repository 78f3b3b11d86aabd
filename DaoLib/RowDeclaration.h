#pragma once
// A row type declared once: its column buffers, its column-descriptor list
// and so its SELECT list come from one list of columns. Each column is
// (kind, column name[, width]); the member is named after the column:
//
//   #define QX_WRK_TASK_SCR_LINE_COLUMNS(COLUMN) COLUMN(Integer, wtsl_line_no) COLUMN(Text, wtsl_line, 4000)
//   struct WrkTaskScrLineTableRow {
//     QX_DAO_ROW(WrkTaskScrLineTableRow, QX_WRK_TASK_SCR_LINE_COLUMNS)
//     std::wstring GetLine() const { return Rdbms::ToWString(wtsl_line); }
//   };
//
// Kinds: Integer (32-bit), Timestamp, Text (with its width in characters).
// A column whose text in the SELECT list is not a plain name (a qualified
// name, an expression with its alias) names its member and gives the text:
//
//   COLUMN(IntegerAs, rel_col_key, L"rel.cr_col_key") COLUMN(TextAs, rel_col_name, L"rel.sc_col_name", 64)
//
// The row's SELECT list is SelectColumnList<Row>(); a row set binds the
// row through Row::GetColumnDescriptors.
//
// A row that extends another adds its own columns after the base row's:
//
//   struct ScriptLanguageUsageJoinRow : ScriptLanguageTableRow {
//     QX_DAO_ROW_EXTENDING(ScriptLanguageUsageJoinRow, ScriptLanguageTableRow, QX_USAGE_COLUMNS)
//   };
//
// The row of a version table holds the live row's columns and a version
// number, which comes first in its column list and so in its SELECT list:
//
//   struct SourceMappingXatVTableRow : SourceMappingXatTableRow {
//     QX_DAO_VERSION_ROW(SourceMappingXatVTableRow, SourceMappingXatTableRow, smx_version_no)
//   };

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "rdbms/ColumnDescriptor.h"
#include "rdbms/CompoundDataType.h"
#include "rdbms/ScalarDataType.h"
#include "rdbms/SelectColumnList.h"

namespace Quorix::Dao {

using IntegerColumn = Rdbms::LongDataType;
using TimestampColumn = Rdbms::TimestampDataType;
using TextColumn = Rdbms::WStringDataType;
using IntegerAsColumn = IntegerColumn;
using TextAsColumn = TextColumn;

// The SELECT list of a row whose columns describe gives (a prefixed row).
template <class Row, class Describe> std::wstring SelectColumnList(Describe&& describe)
{
    Row scratch;
    return JoinColumnNames(describe(scratch));
}

// Puts an expression in the place of a member's column name, for a table
// that lacks the column: the member stays bound at its place and receives
// what the expression gives ("CAST(NULL AS CHAR)", "0").
inline void ReplaceColumn(ColumnDescriptors& columns, const Rdbms::IDataType& member, std::wstring_view expression)
{
    const auto column = std::find_if(columns.begin(), columns.end(),
                                     [&member](const ColumnDescriptor& c) { return c.buffer == &member; });
    if (column == columns.end())
        throw std::logic_error("The member is not a column of the row");
    column->columnName = expression;
}

}  // namespace Quorix::Dao

#define QX_DAO_COLUMN_WIDTH_Integer() 1
#define QX_DAO_COLUMN_WIDTH_Timestamp() 1
#define QX_DAO_COLUMN_WIDTH_Text(width) width
#define QX_DAO_COLUMN_WIDTH_IntegerAs(text) 1
#define QX_DAO_COLUMN_WIDTH_TextAs(text, width) width

#define QX_DAO_COLUMN_TEXT_Integer(column, ...) L"" #column
#define QX_DAO_COLUMN_TEXT_Timestamp(column, ...) L"" #column
#define QX_DAO_COLUMN_TEXT_Text(column, ...) L"" #column
#define QX_DAO_COLUMN_TEXT_IntegerAs(column, text) text
#define QX_DAO_COLUMN_TEXT_TextAs(column, text, width) text

#define QX_DAO_ROW_MEMBER(kind, column, ...) ::Quorix::Dao::kind##Column column;
#define QX_DAO_ROW_DESCRIPTOR(kind, column, ...)                                                                       \
    ::Quorix::Dao::ColumnDescriptor {QX_DAO_COLUMN_TEXT_##kind(column, __VA_ARGS__), &row.column,                      \
                                     QX_DAO_COLUMN_WIDTH_##kind(__VA_ARGS__), 0},

#define QX_DAO_ROW(RowType, COLUMNS)                                                                                   \
    COLUMNS(QX_DAO_ROW_MEMBER)                                                                                         \
    static ::Quorix::Dao::ColumnDescriptors GetColumnDescriptors(RowType& row)                                         \
    {                                                                                                                  \
        return ::Quorix::Dao::ColumnDescriptors {COLUMNS(QX_DAO_ROW_DESCRIPTOR)};                                      \
    }

#define QX_DAO_ROW_EXTENDING(RowType, BaseRow, COLUMNS)                                                                \
    COLUMNS(QX_DAO_ROW_MEMBER)                                                                                         \
    static ::Quorix::Dao::ColumnDescriptors GetColumnDescriptors(RowType& row)                                         \
    {                                                                                                                  \
        ::Quorix::Dao::ColumnDescriptors columns = BaseRow::GetColumnDescriptors(row);                                 \
        columns.insert(columns.end(), {COLUMNS(QX_DAO_ROW_DESCRIPTOR)});                                               \
        return columns;                                                                                                \
    }

// A row of the per-type tables, whose column names carry the column prefix
// of the table read (GetMeta...TableNameAndColumnPrefix), chosen per call.
// COLUMNS takes two macros: PREFIXED(kind, suffix[, width]) for the column
// prefix + "_" + suffix, its member named after the suffix, and
// FIXED(kind, column[, width]) for a column named as it is (of a joined
// table):
//
//   #define QX_EXAMPLE_COLUMNS(PREFIXED, FIXED) PREFIXED(Integer, obj_key) FIXED(Text, oo_name, 64)
//   struct ExampleRow { QX_DAO_PREFIXED_ROW(ExampleRow, QX_EXAMPLE_COLUMNS) };
//
// ExampleRow::GetColumnDescriptors(row, L"fc") names fc_obj_key and oo_name;
// SelectRows and SelectColumnList take it as the row's describe function.
#define QX_DAO_PREFIXED_ROW_DESCRIPTOR(kind, suffix, ...)                                                              \
    ::Quorix::Dao::ColumnDescriptor {std::wstring(prefix).append(L"_" #suffix), &row.suffix,                           \
                                     QX_DAO_COLUMN_WIDTH_##kind(__VA_ARGS__), 0},

#define QX_DAO_PREFIXED_ROW(RowType, COLUMNS)                                                                          \
    COLUMNS(QX_DAO_ROW_MEMBER, QX_DAO_ROW_MEMBER)                                                                      \
    static ::Quorix::Dao::ColumnDescriptors GetColumnDescriptors(RowType& row, std::wstring_view prefix)               \
    {                                                                                                                  \
        return ::Quorix::Dao::ColumnDescriptors {COLUMNS(QX_DAO_PREFIXED_ROW_DESCRIPTOR, QX_DAO_ROW_DESCRIPTOR)};      \
    }

#define QX_DAO_VERSION_ROW(RowType, LiveRow, versionColumn)                                                            \
    ::Quorix::Dao::IntegerColumn versionColumn;                                                                        \
    static ::Quorix::Dao::ColumnDescriptors GetColumnDescriptors(RowType& row)                                         \
    {                                                                                                                  \
        ::Quorix::Dao::ColumnDescriptors columns = LiveRow::GetColumnDescriptors(row);                                 \
        columns.insert(columns.begin(),                                                                                \
                       ::Quorix::Dao::ColumnDescriptor {L"" #versionColumn, &row.versionColumn, 1, 0});                \
        return columns;                                                                                                \
    }
