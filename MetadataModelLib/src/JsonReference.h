#pragma once
// References into the template engine's model of the repository: a JSON
// object whose one member "_REF" holds a path such as "/objectsById/42".

#include <cpprest/json.h>

#include <string>
#include <vector>

namespace Quorix {

// Where an object key points in the model.
enum class ReferenceCollection { Objects = 0, SourceMappings = 1, ViewAliases = 2 };

// "objectsById", "sourceMappingsById" or "viewAliasesById".
std::wstring ReferenceCollectionName(ReferenceCollection collection);

// A slash, then the segments joined by single slashes, taken as they are
// (no percent-encoding); empty segments and lone slashes are skipped, and a
// slash at the seam of two segments is not doubled.
std::wstring JsonReferencePath(const std::vector<std::wstring>& segments);

// {"_REF": JsonReferencePath(segments)}.
web::json::value MakeJsonReference(const std::vector<std::wstring>& segments);

// The reference to /<collection>/<key>, the key in decimal with its sign.
web::json::value MakeObjectReference(int objectKey, ReferenceCollection collection);

}  // namespace Quorix
