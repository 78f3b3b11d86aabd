/*
 * Joins the column names in descriptor order, separated by a comma and space; no columns give an
 * empty string.
 */
#include "rdbms/SelectColumnList.h"

namespace Quorix::Dao {

std::wstring JoinDescriptorNames(const ColumnDescriptors& columns) {
  std::wstring names;
  for (const ColumnDescriptor& column : columns) {
    if (&column != &columns.front()) names += L", ";
    names += column.columnName;
  }
  return names;
}

}  // namespace Quorix::Dao
