/*
 * Formats in two passes, first measuring and then writing, so the result has no fixed length
 * limit.
 */
#include "common/Format.h"

#include <cstdio>
#include <stdexcept>

std::string FormatV(const char* format, va_list arguments)
{
    va_list probe;
    // vsnprintf uses up the argument list it is given, so measuring works on a copy and leaves the
    // original for writing.
    va_copy(probe, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    if (length < 0)
        throw std::invalid_argument("Format: invalid format or argument");
    std::string out(static_cast<std::size_t>(length), '\0');
    // The size includes the terminating null, which lands on the string's own terminator.
    std::vsnprintf(out.data(), out.size() + 1, format, arguments);
    return out;
}

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    try {
        std::string out = FormatV(format, arguments);
        va_end(arguments);
        return out;
    } catch (...) {
        va_end(arguments);
        throw;
    }
}
