#pragma once
// Where the script-file writer reads a script's lines from: a function
// object that runs the query when it is called and returns the lines, in
// line order, as a row set of texts. Calling an empty source throws
// std::bad_function_call; query failures pass out as the data-access
// library's exceptions.
//
// The sources keep references to the caller's factory and keys, not
// copies: the keys are read when the source is called, so the source must
// not outlive them. Binding a temporary key is refused at compile time.

#include "rdbms/RowSet.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Quorix::Dao {
class MetadataDaoFactory;
}

using ScriptLineSource = std::function<Quorix::Dao::RowSet<std::wstring>()>;

// The lines the repository prepared for one task of one job run
// (qx_wrk_task_scr_line).
ScriptLineSource ReadWorkTaskScriptLines(Quorix::Dao::MetadataDaoFactory& factory, const int32_t& jobKey,
                                         const int32_t& taskKey, const int32_t& sequence);
ScriptLineSource ReadWorkTaskScriptLines(Quorix::Dao::MetadataDaoFactory&, const int32_t&&, const int32_t&,
                                         const int32_t&) = delete;
ScriptLineSource ReadWorkTaskScriptLines(Quorix::Dao::MetadataDaoFactory&, const int32_t&, const int32_t&&,
                                         const int32_t&) = delete;
ScriptLineSource ReadWorkTaskScriptLines(Quorix::Dao::MetadataDaoFactory&, const int32_t&, const int32_t&,
                                         const int32_t&&) = delete;

// The stored lines of a script object (qx_scr_line).
ScriptLineSource ReadScriptLines(Quorix::Dao::MetadataDaoFactory& factory, const int32_t& scriptKey);
ScriptLineSource ReadScriptLines(Quorix::Dao::MetadataDaoFactory&, const int32_t&&) = delete;
