#pragma once
// Repository SQL is written once against placeholder table names and column
// prefixes and turned into the SQL of one object type just before it runs.
// Slot 1: qx_ZAAA_tab, qx_ZAAA_col, qx_ZA; slot 2: qx_ZBBB_tab, qx_ZBBB_col,
// qx_ZB. The level "TABLE" selects the object table, any other level the
// column table.

#include <cstdint>
#include <string>

// The SQL with the slot's placeholders replaced by the schema prefix and
// the object type's names; the source mapping's key columns renamed. An
// object type without tables leaves the SQL exactly as it came.
std::string SubstituteTablePlaceholders(int32_t slot, const std::string& schemaPrefix, std::string sql,
                                        int32_t objectType, const std::string& level);

// Slot 1 with the given schema prefix, then the repository's dialect tokens.
std::string PrepareMetaSql(const std::string& sql, const std::string& schemaPrefix, int32_t objectType,
                           const std::string& level);
// The same with the repository's schema prefix.
std::string PrepareMetaSqlForType(const std::string& sql, int32_t objectType, const std::string& level);
// Slot 1 with the first type and level, slot 2 with the second, then the
// dialect tokens.
std::string PrepareMetaSqlForTypePair(const std::string& sql, int32_t objectType1, const std::string& level1,
                                      int32_t objectType2, const std::string& level2);

// Replaces the columns that some object types' tables lack by NULL casts or
// zeros, so one statement serves every object type.
std::string ReplaceMissingMetaColumns(std::string sql, const std::string& level);
