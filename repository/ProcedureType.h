#pragma once

#include <string>

// Whether a procedure type letter (B block, T Teradata BTEQ, F function,
// M macro, P procedure) names a Teradata BTEQ procedure.
bool IsTeradataBteqProcedureType(const std::string& type);
