#pragma once
// One member of a project or group as the membership listings return it:
// an object (key, type key, name), a job (job key, type 50, job name) or a
// parameter (0, type 53, parameter name).

#include <cstdint>
#include <string>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "rdbms/RowSet.h"

namespace Quorix::Dao {

struct ObjectEntry {
    int32_t key = 0;
    int32_t typeKey = 0;
    std::wstring name;
    friend bool operator==(const ObjectEntry&, const ObjectEntry&) = default;
};

// An object of the registry as the listings select it.
#define QX_OBJECT_ENTRY_COLUMNS(COLUMN)                                                                                \
    COLUMN(Integer, oo_obj_key)                                                                                        \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Text, oo_name, 64)

struct ObjectEntryRow {
    QX_DAO_ROW(ObjectEntryRow, QX_OBJECT_ENTRY_COLUMNS)
};

// Every row read to its end: a NULL key or type throws "Can't access null
// object", a NULL name is the empty name.
std::vector<ObjectEntry> ToObjectEntries(RowSet<ObjectEntryRow> rows);

// The object types the membership listings are restricted to, in this order.
inline constexpr std::wstring_view kListedObjectTypes = L"5, 6, 7, 26, 27, 28, 29, 30, 31, 32, 8, 9, 2, 13, 18, 21, "
                                                        L"22, 20, 12";

}  // namespace Quorix::Dao
