#include "tasks/JobWorkRecords.h"

std::int32_t GetEffectiveObjectType(const structQxlObject& object)
{
    return object.parentType > 0 ? object.parentType : object.objectType;
}

std::int32_t GetEffectiveDatabaseType(const structQxlObject& object)
{
    return object.targetDbType > 0 ? object.targetDbType : object.connectionDbType;
}
