#pragma once
// The SELECT list of a row type: its column names in descriptor order.

#include <string>

#include "common/ColumnNameList.h"
#include "rdbms/ColumnDescriptor.h"

namespace Quorix::Dao {

template <typename Row> std::wstring SelectColumnList()
{
    Row scratch;
    return JoinColumnNames(Row::GetColumnDescriptors(scratch));
}

}  // namespace Quorix::Dao
