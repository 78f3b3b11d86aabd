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

#include "rdbms/ColumnDescriptor.h"
#include "rdbms/CompoundDataType.h"
#include "rdbms/ScalarDataType.h"
#include "rdbms/SelectColumnList.h"

namespace Quorix::Dao {

using IntegerColumn = Rdbms::LongDataType;
using TimestampColumn = Rdbms::TimestampDataType;
using TextColumn = Rdbms::WStringDataType;

}  // namespace Quorix::Dao

#define QX_DAO_COLUMN_WIDTH_Integer() 1
#define QX_DAO_COLUMN_WIDTH_Timestamp() 1
#define QX_DAO_COLUMN_WIDTH_Text(width) width

#define QX_DAO_ROW_MEMBER(kind, column, ...) ::Quorix::Dao::kind##Column column;
#define QX_DAO_ROW_DESCRIPTOR(kind, column, ...)                                                                       \
    ::Quorix::Dao::ColumnDescriptor {L"" #column, &row.column, QX_DAO_COLUMN_WIDTH_##kind(__VA_ARGS__), 0},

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

#define QX_DAO_VERSION_ROW(RowType, LiveRow, versionColumn)                                                            \
    ::Quorix::Dao::IntegerColumn versionColumn;                                                                        \
    static ::Quorix::Dao::ColumnDescriptors GetColumnDescriptors(RowType& row)                                         \
    {                                                                                                                  \
        ::Quorix::Dao::ColumnDescriptors columns = LiveRow::GetColumnDescriptors(row);                                 \
        columns.insert(columns.begin(),                                                                                \
                       ::Quorix::Dao::ColumnDescriptor {L"" #versionColumn, &row.versionColumn, 1, 0});                \
        return columns;                                                                                                \
    }
