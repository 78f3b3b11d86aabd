/*
 * Copies listing rows into plain entries in row order, so callers no longer depend on the row set.
 */
#include "DaoLib/Objects/ObjectEntry.h"

namespace Quorix::Dao {

std::vector<ObjectEntry> ToObjectEntries(RowSet<ObjectEntryRow> rows)
{
    std::vector<ObjectEntry> entries;
    for (const ObjectEntryRow& row : rows)
        entries.push_back({row.oo_obj_key.GetValue(), row.oo_type_key.GetValue(), Rdbms::ToWString(row.oo_name)});
    return entries;
}

}  // namespace Quorix::Dao
