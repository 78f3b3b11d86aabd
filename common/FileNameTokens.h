#pragma once
// Tokens written between delimiters, as in file-name patterns like
// load_$YYYY$$MM$$DD$_$SEQUENCE$.txt.

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

// Token names and their values; names compare without regard to case and
// the first value given for a name counts.
using TokenValues = std::vector<std::pair<std::string, std::string>>;

// Replaces each delimited token (delimiter, one or more other characters,
// delimiter) whose name holds known token names: every known name inside
// it, longest first, becomes its value and the delimiters go. A token with
// no known name inside stays as it is, delimiters included.
std::string ReplaceDelimitedTokens(const TokenValues& tokens, char delimiter, const std::string& text);

// The pattern with $YYYY$, $YY$, $MM$, $DD$, $HH$, $MI$, $SS$ and
// $SEQUENCE$ (and combinations such as $YYYYMMDD$) expanded from the given
// local time, or from the local time now.
std::string ExpandFileNameTokens(const std::string& pattern, int32_t sequence, const std::tm& localTime);
std::string ExpandFileNameTokens(const std::string& pattern, int32_t sequence);
