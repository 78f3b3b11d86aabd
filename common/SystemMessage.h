#pragma once
// Operating-system message texts for error codes.

#include <cstdint>
#include <string>

// The system's text for an errno value, as the C library gives it; empty for
// 0 and for codes the system has no text for.
std::string FormatSystemMessage(int32_t code);

// Text for a Windows NTSTATUS value. Linux has no message table for those
// codes, so the text is always empty and callers append nothing.
std::string FormatNtStatusMessage(int32_t status);
