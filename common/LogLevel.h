#pragma once
// Log levels in use: a smaller number is more important.

namespace LogLevel {
inline constexpr int Fatal = 1;
inline constexpr int Error = 2;
inline constexpr int Connection = 3;
inline constexpr int ThreadSetup = 4;
inline constexpr int ThreadStartEnd = 5;
inline constexpr int TableDrop = 8;
inline constexpr int Trace = 9;
}  // namespace LogLevel
