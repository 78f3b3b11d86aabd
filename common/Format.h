#pragma once
// printf-style formatting into a std::string, for code that formats its
// messages and SQL text the printf way. The compiler checks the arguments
// against the format.

#include <cstdarg>
#include <string>

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
