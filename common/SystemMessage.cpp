#include "common/SystemMessage.h"

#include <cstring>

std::string FormatSystemMessage(int32_t code)
{
    // strerrorname_np knows exactly the codes that have a text of their own;
    // strerror_r would invent "Unknown error N" for the others.
    if (code == 0 || strerrorname_np(code) == nullptr)
        return {};
    char buffer[256];
    return strerror_r(code, buffer, sizeof buffer);
}

std::string FormatNtStatusMessage(int32_t)
{
    return {};
}
