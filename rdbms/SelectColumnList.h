#pragma once
// The SELECT list of a row type: its column names in descriptor order.

#include <string>

#include "rdbms/ColumnDescriptor.h"

namespace Quorix::Dao {

std::wstring JoinDescriptorNames(const ColumnDescriptors& columns);

template <typename Row>
std::wstring SelectColumnList() {
  Row scratch;
  return JoinDescriptorNames(Row::GetColumnDescriptors(scratch));
}

}  // namespace Quorix::Dao
