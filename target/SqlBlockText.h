#pragma once
// Cutting a block of SQL text into statements at a separator.

#include <string>
#include <vector>

namespace Quorix::TargetAccess {

// The statements of a block: the text before each separator that stands
// outside a single-quoted literal (as it is, possibly empty), then the rest
// trimmed on the right unless it is empty. A quoted literal never spans a
// line: a line feed ends it. An empty separator counts as "<EOS>".
std::vector<std::string> SplitAtSeparator(std::string text, const std::string& separator);

}  // namespace Quorix::TargetAccess
