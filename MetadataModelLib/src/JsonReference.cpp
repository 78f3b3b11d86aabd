/*
 * Builds reference paths and wraps them in _REF objects; an object reference is a two-segment path
 * of collection name and key.
 */
#include "MetadataModelLib/src/JsonReference.h"

#include "common/TextConversion.h"

#include <cpprest/uri_builder.h>

namespace Quorix {

std::wstring ReferenceCollectionName(ReferenceCollection collection)
{
    switch (collection) {
    case ReferenceCollection::SourceMappings: return L"sourceMappingsById";
    case ReferenceCollection::ViewAliases: return L"viewAliasesById";
    case ReferenceCollection::Objects: break;
    }
    // Objects shares this return with values outside the enum, so there is no failing case.
    return L"objectsById";
}

std::wstring JsonReferencePath(const std::vector<std::wstring>& segments)
{
    // The URI builder's path joining, with encoding off, is the rule the
    // engine resolves references by.
    web::uri_builder builder;
    // Gives the leading slash, so an empty segment list yields "/".
    builder.set_path("/");
    // A slash inside a segment is not escaped: "a/b" reads as two levels.
    for (const auto& segment : segments)
        builder.append_path(ToUtf8(segment), false);
    return FromUtf8(builder.path());
}

web::json::value MakeJsonReference(const std::vector<std::wstring>& segments)
{
    web::json::value reference = web::json::value::object();
    reference["_REF"] = web::json::value::string(ToUtf8(JsonReferencePath(segments)));
    return reference;
}

web::json::value MakeObjectReference(int objectKey, ReferenceCollection collection)
{
    // Key 42 with ViewAliases gives "/viewAliasesById/42".
    return MakeJsonReference({ReferenceCollectionName(collection), std::to_wstring(objectKey)});
}

}  // namespace Quorix
