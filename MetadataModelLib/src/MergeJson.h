#pragma once

#include <cpprest/json.h>

namespace Quorix {

// Deep merge of two documents: when both are objects, the base's members
// with the overlay's merged in one by one (nested objects recursively);
// otherwise the overlay, which so replaces whatever the base held (arrays
// included). The inputs are not changed.
web::json::value MergeJson(const web::json::value& base, const web::json::value& overlay);

}  // namespace Quorix
