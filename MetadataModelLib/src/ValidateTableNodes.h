#pragma once
// The writer of discriminated documents: a discriminator member that names
// the document's kind beside its "data".

#include <cpprest/json.h>

#include <string>

namespace Quorix {

// {<discriminatorName>: discriminator, "data": data}. The discriminator
// may not itself be named "data".
web::json::value DiscriminatedToJson(const std::wstring& discriminatorName, web::json::value discriminator,
                                     web::json::value data);

}  // namespace Quorix
