#include "repository/ProcedureType.h"

bool IsTeradataBteqProcedureType(const std::string& type)
{
    return !type.empty() && type.front() == 'T';
}
