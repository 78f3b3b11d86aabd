#pragma once
// The replies of the VRN service: a DDL request's array of statements and a
// job's status.

#include "http/InvokeRequest.h"
#include "repository/VrnService.h"

#include <string>

namespace Quorix::VRN {

// The parsers of the two replies; a body that is not the expected JSON
// throws LocalException carrying the body.
DDLResponse ParseDdlResponse(const std::string& operation, const HttpClient::ResponseData& response);
Response ParseJobStatusResponse(const std::string& operation, const HttpClient::ResponseData& response);

}  // namespace Quorix::VRN
