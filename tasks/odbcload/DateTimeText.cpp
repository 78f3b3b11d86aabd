/*
 * Reads date and time texts digit by digit, without a library's time type, so that years beyond
 * four digits and long fractions survive. FitTimeFraction parses a text with range checks,
 * shortens its fraction and writes it anew, carrying a rounded-up second through the calendar.
 * IsExactDateTime uses the same Scanner but judges the form only, not whether a month or hour is
 * in range. Scanner steps that fail go back to where they began, so optional parts can be tried in
 * turn and AtEnd decides whether anything is left over.
 */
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
    // The digits after the point, without it; empty when there are none. It is a view into the
    // scanned text, which must outlive this value.
    std::string_view fraction;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a text from its start; each step moves past what it reads and
// answers whether it read it.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) { }

    bool AtEnd() const { return at_ == text_.size(); }

    bool Char(char c)
    {
        if (at_ >= text_.size() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    // `count` digits exactly, or (count 0) four digits or more.
    bool Number(std::size_t count, std::int64_t& value)
    {
        const std::size_t start = at_;
        value = 0;
        // At most 18 digits are taken, which keeps the value within 64 bits. A longer year stops
        // there and fails the test below, because another digit follows.
        while (at_ < text_.size() && IsDigit(text_[at_]) && (count == 0 || at_ - start < count) && at_ - start < 18)
            value = value * 10 + (text_[at_++] - '0');
        const std::size_t read = at_ - start;
        // An exact count does not look at the next character: with count 2, "123" reads 12 and
        // leaves the 3 for the next step to refuse.
        if (count == 0 ? read >= 4 && (at_ == text_.size() || !IsDigit(text_[at_])) : read == count)
            return true;
        at_ = start;
        return false;
    }

    bool Number(std::size_t count, int& value)
    {
        std::int64_t read = 0;
        const bool found = Number(count, read);
        // The narrowing loses nothing for the two-digit fields this overload is called with.
        value = static_cast<int>(read);
        return found;
    }

    // "yyyy-mm-dd", the year of four digits or more.
    bool Date(DateTime& value)
    {
        return Undone([&] {
            return Number(0, value.year) && Char('-') && Number(2, value.month) && Char('-') && Number(2, value.day);
        });
    }

    // "hh:mm:ss" and a fraction, if any.
    bool Time(DateTime& value)
    {
        return Undone([&] {
            if (!Number(2, value.hour) || !Char(':') || !Number(2, value.minute) || !Char(':') ||
                !Number(2, value.second))
                return false;
            // A time without a point is complete as it stands, but a point must have digits after
            // it: "10:20:30." fails and the whole time is undone.
            const std::size_t point = at_;
            if (!Char('.'))
                return true;
            while (at_ < text_.size() && IsDigit(text_[at_]))
                ++at_;
            value.fraction = text_.substr(point + 1, at_ - point - 1);
            return !value.fraction.empty();
        });
    }

    // A blank and a time.
    bool SpacedTime(DateTime& value)
    {
        return Undone([&] { return Char(' ') && Time(value); });
    }

    // A zone's offset: "+hh", "-hh:mm", "+hh:mm:ss".
    bool Offset()
    {
        return Undone([&] {
            int part = 0;
            if (!(Char('+') || Char('-')) || !Number(2, part))
                return false;
            // Minutes and seconds are undone one by one, so "+02:" reads as "+02" and leaves the
            // colon, which the caller's AtEnd then refuses.
            for (int more = 0; more < 2; ++more)
                if (!Undone([&] { return Char(':') && Number(2, part); }))
                    break;
            return true;
        });
    }

    bool Word(std::string_view word)
    {
        // The position never passes the text's end, so substr cannot throw; at the end it gives an
        // empty view, which differs from the word.
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

private:
    // What `read` reads, or nothing, the position as it was.
    template <typename Read> bool Undone(Read read)
    {
        // Only the position is restored; fields that were read before the failure keep their new
        // values. Nested calls each return to their own start.
        const std::size_t start = at_;
        if (read())
            return true;
        at_ = start;
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

bool IsLeapYear(std::int64_t year)
{
    // 2000 is a leap year and 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is an index here and must be from 1 to 12; Parse checks it first, and AddSecond
    // keeps it in that range.
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

// A timestamp or a time of the canonical form with a fraction, its fields in
// range.
std::optional<DateTime> Parse(std::string_view text)
{
    DateTime value;
    Scanner scanner(text);
    value.hasDate = scanner.Date(value);
    // Without a date the scanner is back at the start, so the time is read from there. A text
    // without a fraction is turned away too, as it has nothing to shorten.
    if (!(value.hasDate ? scanner.SpacedTime(value) : scanner.Time(value)) || !scanner.AtEnd() ||
        value.fraction.empty())
        return std::nullopt;
    if (value.hasDate &&
        (value.month < 1 || value.month > 12 || value.day < 1 || value.day > DaysInMonth(value.year, value.month)))
        return std::nullopt;
    // A leap second (60) is out of range as well, so such a text comes back unchanged.
    if (value.hour > 23 || value.minute > 59 || value.second > 59)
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
    // With every field at its end the carry reaches this line: 2023-12-31 23:59:59 becomes
    // 2024-01-01 00:00:00. Year 9999 becomes 10000, which is written with all its digits.
    ++value.year;
}

}  // namespace

std::string FitTimeFraction(std::string_view text, int digits, FractionFit fit)
{
    const std::optional<DateTime> parsed = Parse(text);
    // The fraction is longer than `digits` after this test, so the digit that decides the rounding
    // exists. A negative `digits` becomes a huge size in the cast and returns the text unchanged.
    if (!parsed || parsed->fraction.size() <= static_cast<std::size_t>(digits))
        return std::string(text);
    DateTime value = *parsed;
    std::string fraction(value.fraction.substr(0, static_cast<std::size_t>(digits)));
    // Only the first dropped digit counts: .1249 cut to two digits stays .12, while .125 becomes
    // .13.
    if (fit == FractionFit::Round && value.fraction[static_cast<std::size_t>(digits)] >= '5') {
        // Half up: the kept digits plus one in their last place.
        std::size_t at = fraction.size();
        // Trailing nines turn to zeros until a digit can take the one: .1296 to three digits gives
        // .130. With 10:00:59.9996 all three kept digits are nines, so the second carries and the
        // result is 10:01:00.000. With no digits kept, the second is raised at once.
        while (at > 0 && fraction[at - 1] == '9')
            fraction[--at] = '0';
        if (at > 0)
            ++fraction[at - 1];
        else
            AddSecond(value);
    }
    // Large enough: a year has at most 19 digits after a carry, which makes 34 characters with the
    // rest of the date and the time.
    char buffer[64];
    int length = 0;
    if (value.hasDate)
        length = std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d ", static_cast<long long>(value.year),
                               value.month, value.day);
    length += std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), "%02d:%02d:%02d",
                            value.hour, value.minute, value.second);
    std::string fitted(buffer, static_cast<std::size_t>(length));
    // With no digits kept, the point is left out too.
    if (digits > 0)
        fitted += "." + fraction;
    return fitted;
}

bool IsExactDateTime(std::string_view text, DateTimeForm form)
{
    if (form != DateTimeForm::Time && (text == "infinity" || text == "-infinity"))
        return true;
    // The time fields start at zero, so a date without a time passes the midnight test below.
    DateTime value;
    Scanner scanner(text);
    if (form == DateTimeForm::Time)
        return scanner.Time(value) && scanner.AtEnd();
    if (!scanner.Date(value))
        return false;
    // The answer is not needed, since the time is optional; if none can be read, the position is
    // unchanged and AtEnd judges the rest.
    scanner.SpacedTime(value);
    // A date takes a time only when it is midnight.
    if (form == DateTimeForm::Date &&
        (value.hour != 0 || value.minute != 0 || value.second != 0 ||
         value.fraction.find_first_not_of('0') != std::string_view::npos))
        return false;
    // The offset is optional as well. For the other forms it is not read, so a sign left in the
    // text makes AtEnd fail.
    if (form == DateTimeForm::ZonedTimestamp)
        scanner.Offset();
    // The era comes last, after any time and offset, as in "0044-03-15 BC".
    scanner.Word(" BC");
    return scanner.AtEnd();
}
