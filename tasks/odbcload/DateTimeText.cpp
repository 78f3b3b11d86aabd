#include "tasks/odbcload/DateTimeText.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

struct DateTime {
    bool hasDate = false;
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::string_view fraction;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads exactly `count` digits at `at`.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t count)
{
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsDigit(text[at + i]))
            return std::nullopt;
        value = value * 10 + (text[at + i] - '0');
    }
    at += count;
    return value;
}

bool Expect(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

bool IsLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

std::optional<DateTime> Parse(std::string_view text)
{
    DateTime value;
    std::size_t at = 0;
    const std::size_t dash = text.find('-');
    if (dash != std::string_view::npos) {
        // Four year digits at least; more only for years beyond 9999.
        if (dash < 4 || dash > 18)
            return std::nullopt;
        for (; at < dash; ++at) {
            if (!IsDigit(text[at]))
                return std::nullopt;
            value.year = value.year * 10 + (text[at] - '0');
        }
        ++at;
        const auto month = Digits(text, at, 2);
        if (!month || !Expect(text, at, '-'))
            return std::nullopt;
        const auto day = Digits(text, at, 2);
        if (!day || !Expect(text, at, ' '))
            return std::nullopt;
        value.hasDate = true;
        value.month = *month;
        value.day = *day;
        if (value.month < 1 || value.month > 12 || value.day < 1 || value.day > DaysInMonth(value.year, value.month))
            return std::nullopt;
    }
    const auto hour = Digits(text, at, 2);
    if (!hour || !Expect(text, at, ':'))
        return std::nullopt;
    const auto minute = Digits(text, at, 2);
    if (!minute || !Expect(text, at, ':'))
        return std::nullopt;
    const auto second = Digits(text, at, 2);
    if (!second || !Expect(text, at, '.'))
        return std::nullopt;
    value.hour = *hour;
    value.minute = *minute;
    value.second = *second;
    value.fraction = text.substr(at);
    if (value.hour > 23 || value.minute > 59 || value.second > 59 || value.fraction.empty())
        return std::nullopt;
    for (char c : value.fraction)
        if (!IsDigit(c))
            return std::nullopt;
    return value;
}

// One more second, carried as far as it goes.
void AddSecond(DateTime& value)
{
    if (++value.second < 60)
        return;
    value.second = 0;
    if (++value.minute < 60)
        return;
    value.minute = 0;
    // A time alone ends at 24:00:00, which the target judges.
    if (++value.hour < 24 || !value.hasDate)
        return;
    value.hour = 0;
    if (++value.day <= DaysInMonth(value.year, value.month))
        return;
    value.day = 1;
    if (++value.month <= 12)
        return;
    value.month = 1;
    ++value.year;
}

}  // namespace

std::string FitTimeFraction(std::string_view text, int digits, FractionFit fit)
{
    const std::optional<DateTime> parsed = Parse(text);
    if (!parsed || parsed->fraction.size() <= static_cast<std::size_t>(digits))
        return std::string(text);
    DateTime value = *parsed;
    std::string fraction(value.fraction.substr(0, static_cast<std::size_t>(digits)));
    if (fit == FractionFit::Round && value.fraction[static_cast<std::size_t>(digits)] >= '5') {
        // Half up: the kept digits plus one in their last place.
        std::size_t at = fraction.size();
        while (at > 0 && fraction[at - 1] == '9')
            fraction[--at] = '0';
        if (at > 0)
            ++fraction[at - 1];
        else
            AddSecond(value);
    }
    char buffer[64];
    int length = 0;
    if (value.hasDate)
        length = std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d ", static_cast<long long>(value.year),
                               value.month, value.day);
    length += std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), "%02d:%02d:%02d",
                            value.hour, value.minute, value.second);
    std::string fitted(buffer, static_cast<std::size_t>(length));
    if (digits > 0)
        fitted += "." + fraction;
    return fitted;
}

namespace {

// Reads what `part` reads at `at` and moves past it; false, and `at`
// unchanged, when it does not read.
template <typename Part> bool Optional(std::size_t& at, Part part)
{
    std::size_t next = at;
    if (!part(next))
        return false;
    at = next;
    return true;
}

bool ReadDigits(std::string_view text, std::size_t& at, std::size_t count)
{
    return Digits(text, at, count).has_value();
}

bool ReadFraction(std::string_view text, std::size_t& at)
{
    if (!Expect(text, at, '.') || at >= text.size() || !IsDigit(text[at]))
        return false;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return true;
}

bool ReadDate(std::string_view text, std::size_t& at)
{
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at - start >= 4 && Expect(text, at, '-') && ReadDigits(text, at, 2) && Expect(text, at, '-') &&
        ReadDigits(text, at, 2);
}

bool ReadTime(std::string_view text, std::size_t& at)
{
    if (!ReadDigits(text, at, 2) || !Expect(text, at, ':') || !ReadDigits(text, at, 2) || !Expect(text, at, ':') ||
        !ReadDigits(text, at, 2))
        return false;
    Optional(at, [&](std::size_t& next) { return ReadFraction(text, next); });
    return true;
}

bool ReadOffset(std::string_view text, std::size_t& at)
{
    if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
        return false;
    ++at;
    if (!ReadDigits(text, at, 2))
        return false;
    for (int part = 0; part < 2; ++part)
        if (!Optional(at, [&](std::size_t& next) { return Expect(text, next, ':') && ReadDigits(text, next, 2); }))
            break;
    return true;
}

bool IsMidnight(std::string_view time)
{
    return time.find_first_not_of("0:.") == std::string_view::npos;
}

}  // namespace

bool IsExactDateTime(std::string_view text, DateTimeForm form)
{
    if (form != DateTimeForm::Time && (text == "infinity" || text == "-infinity"))
        return true;
    std::size_t at = 0;
    if (form == DateTimeForm::Time)
        return ReadTime(text, at) && at == text.size();
    if (!ReadDate(text, at))
        return false;
    const std::size_t timeStart = at + 1;
    const bool timed = Optional(at, [&](std::size_t& next) { return Expect(text, next, ' ') && ReadTime(text, next); });
    if (timed && form == DateTimeForm::Date && !IsMidnight(text.substr(timeStart, at - timeStart)))
        return false;
    if (timed && form == DateTimeForm::ZonedTimestamp)
        Optional(at, [&](std::size_t& next) { return ReadOffset(text, next); });
    Optional(at, [&](std::size_t& next) { return text.substr(next) == " BC" && (next += 3, true); });
    return at == text.size();
}
