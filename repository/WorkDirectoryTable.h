#pragma once
// The table (load or retro table) whose connection names a load's work
// directory.

struct WorkDirectoryTable {
    const char* table;
    const char* keyColumn;
    const char* connectionColumn;
};
inline constexpr WorkDirectoryTable LoadTableWorkDirectory {"qx_load_tab", "lt_obj_key", "lt_connect_key"};
inline constexpr WorkDirectoryTable RetroTableWorkDirectory {"qx_retro_tab", "rt_obj_key", "rt_source_connect_key"};
