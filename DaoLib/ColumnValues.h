#pragma once
// What a table class does with the rows it has read: reads the values of
// their column buffers and walks a row set with standard algorithms. One
// include for all of it:
//   IntegerColumn::GetValue    the value; NULL throws "Can't access null
//                              object", a bad indicator "Data is not valid"
//   TextColumn copy, GetItemCount, Rdbms::ToWString
//   RowSet begin()/end()       RowSetIterator, an input iterator

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SqlText.h"
#include "rdbms/RowSet.h"

namespace Quorix::Dao {

// The value of an integer column that may be NULL; whenNull for NULL. An
// indicator that is neither NULL nor a value throws "Data is not valid".
inline int32_t ValueOr(const IntegerColumn& column, int32_t whenNull)
{
    return column.IsNull() ? whenNull : column.GetValue();
}

// The first character of a text column (a one-letter code); 0 for NULL or
// an empty text.
wchar_t FirstCharacter(const TextColumn& column);

// Every row from the current one to the end, each made into one element by
// convert, in row order.
template <class Row, class Convert> auto CollectRows(const RowSet<Row>& rows, Convert convert)
{
    std::vector<std::decay_t<std::invoke_result_t<Convert&, const Row&>>> elements;
    std::transform(rows.begin(), rows.end(), std::back_inserter(elements), convert);
    return elements;
}

}  // namespace Quorix::Dao
