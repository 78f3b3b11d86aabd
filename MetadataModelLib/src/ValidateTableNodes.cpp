/*
 * Moves a discriminator and its payload into one two-member JSON object; the discriminator's name
 * must differ from "data", or the second assignment would overwrite the first.
 */
#include "MetadataModelLib/src/ValidateTableNodes.h"

#include "common/TextConversion.h"

#include <cassert>
#include <utility>

namespace Quorix {

web::json::value DiscriminatedToJson(const std::wstring& discriminatorName, web::json::value discriminator,
                                     web::json::value data)
{
    assert(discriminatorName != L"data");
    web::json::value document = web::json::value::object();
    document[ToUtf8(discriminatorName)] = std::move(discriminator);
    document["data"] = std::move(data);
    return document;
}

}  // namespace Quorix
