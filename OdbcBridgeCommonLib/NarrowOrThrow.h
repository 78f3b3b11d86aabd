#pragma once

#include <concepts>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace Quorix {

// Converts an integer to a narrower wire width, or throws std::runtime_error
// "<value> is out of range: < <lower>" (or "> <upper>").
template <std::integral To, std::integral From> To NarrowOrThrow(From value)
{
    constexpr To lower = std::numeric_limits<To>::min();
    constexpr To upper = std::numeric_limits<To>::max();
    if (std::cmp_less(value, lower))
        throw std::runtime_error(std::to_string(value) + " is out of range: < " + std::to_string(lower));
    if (std::cmp_greater(value, upper))
        throw std::runtime_error(std::to_string(value) + " is out of range: > " + std::to_string(upper));
    return static_cast<To>(value);
}

// The same check against an explicit range [lower, upper].
template <std::integral From> void CheckRangeOrThrow(From value, long long lower, unsigned long long upper)
{
    if (std::cmp_less(value, lower))
        throw std::runtime_error(std::to_string(value) + " is out of range: < " + std::to_string(lower));
    if (std::cmp_greater(value, upper))
        throw std::runtime_error(std::to_string(value) + " is out of range: > " + std::to_string(upper));
}

}  // namespace Quorix
