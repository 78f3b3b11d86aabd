/*
 * Merges two JSON documents by recursion over the overlay's members.
 */
#include "MetadataModelLib/src/MergeJson.h"

namespace Quorix {

web::json::value MergeJson(const web::json::value& base, const web::json::value& overlay)
{
    if (!base.is_object() || !overlay.is_object())
        return overlay;
    web::json::value merged = base;
    for (const auto& [name, value] : overlay.as_object()) {
        // A name the base lacks is merged with null, so the overlay's value is taken whole.
        web::json::value member = MergeJson(merged.has_field(name) ? merged.at(name) : web::json::value::null(), value);
        merged[name] = std::move(member);
    }
    return merged;
}

}  // namespace Quorix
