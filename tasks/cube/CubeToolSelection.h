#pragma once
// Which of the design tool's cube programs builds and processes a cube or
// OLAP object, and whether that program is installed. Older cube objects
// (types 15 and 16) take the program of their connection's type; OLAP
// cubes and dimensions (23 and 24) the one of the Analysis Services client
// version their connection names. The repository is read over a
// connection of its own.

#include <cstdint>
#include <string>

#include "common/StaticTables.h"

inline constexpr const CubeToolProgram& LegacyCubeTool = CubeToolPrograms[0];
inline constexpr const CubeToolProgram& MultidimensionalCubeTool = CubeToolPrograms[1];
inline constexpr const CubeToolProgram& DefaultOlapCubeTool = CubeToolPrograms[2];

// True with the program's file name in toolName when the program exists in
// the program directory (which ends with "/"). False otherwise, with the
// reason in message where the object's connection or the program is at
// fault; message stays as it was when the object is no cube or the
// repository cannot be read.
bool GetCubeToolName(std::int32_t dsnArchitecture, const std::string& dataSource, const std::string& user,
                     const std::string& password, const std::string& programDirectory, const std::string& objectName,
                     std::int32_t objectKey, std::string& toolName, std::string& message);
