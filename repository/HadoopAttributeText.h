#pragma once
// The Hadoop attributes of a connection as the repository stores them: a
// sequence of "name[QXH]value[QXH]" pairs.

#include <map>
#include <string>

// Adds the pairs of the text to attributes. True when the whole text was
// read; false otherwise, the pairs before the failure kept, with error set
// when a value has no closing marker (empty when text follows the last
// complete pair).
bool ReadHadoopAttributeText(const std::string& text, std::map<std::string, std::string>& attributes,
                             std::string& error);
