#pragma once
// The result files that the tool's programs leave: read a piece of at most
// 254 bytes at a time (a longer line comes in several pieces, never cut
// inside a UTF-8 sequence), each piece without its trailing line feeds,
// carriage returns and blanks; empty pieces do not count.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The counted lines of the file from its current position. With
// skipLeadingEchoOff, lines containing "echo off" before the first counted
// line are left out (a batch file's echo of its own switch).
std::vector<std::string> ReadResultLines(std::FILE* file, bool skipLeadingEchoOff);

// The text's leading decimal number (after optional blanks and a sign),
// held to the 32-bit range; 0 when it has none.
std::int32_t LeadingNumber(const std::string& text);
