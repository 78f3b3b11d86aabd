#pragma once
// Plain, case-sensitive replacement of every occurrence of a text.

#include <string>
#include <string_view>

// Replaces every non-overlapping occurrence of `from`, left to right; the
// replacement is never searched again. An empty `from` changes nothing.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
