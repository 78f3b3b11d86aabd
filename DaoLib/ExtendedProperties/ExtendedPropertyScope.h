#pragma once
// What an extended property can be enabled for: one kind of connection (a
// connection type letter), one database type or one object type. A scope
// row sets exactly one of the three and leaves the others NULL.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"

namespace Quorix::Dao {

struct ExtendedPropertyScope {
    int32_t id = 0;  // eps_id, chosen by the caller
    wchar_t connectionType = 0;  // 0: none
    int32_t objectType = 0;  // as read: -1 for none; as written: 0 for none
    int32_t databaseType = 0;  // likewise
    bool ticked = false;  // enabled for the definition a listing asked about

    bool operator==(const ExtendedPropertyScope&) const = default;
};

// The two integer kinds of scope, told apart by type.
struct DatabaseTypeCode {
    int32_t code;
};
struct ObjectTypeKey {
    int32_t key;
};

// A scope from its columns as read: NULL object and database types give -1,
// a NULL or empty connection type 0, and ticked stays false. Reads the
// database type, the object type, the connection type and the id in that
// order; a NULL id throws "Can't access null object", a malformed column
// "Data is not valid".
ExtendedPropertyScope ReadScope(const IntegerColumn& id, const TextColumn& connectionType,
                                const IntegerColumn& objectType, const IntegerColumn& databaseType);

}  // namespace Quorix::Dao
