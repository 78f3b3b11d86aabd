/*
 * Writes the Teradata job manager's options in one of four spellings, chosen by style.
 * ToCommandLine sends each long name but the architecture's through TeradataShortOptionName, which
 * searches the shared option table, and converts names and values from wide text to UTF-8.
 */
#include "tasks/childprogram/TeradataManagerArguments.h"

#include <boost/program_options/errors.hpp>
#include <cwctype>

#include "common/StaticTables.h"
#include "common/TextConversion.h"

namespace {

bool EqualWithoutCase(const std::wstring& left, const std::wstring& right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (std::towupper(static_cast<wint_t>(left[i])) != std::towupper(static_cast<wint_t>(right[i])))
            return false;
    return true;
}

}  // namespace

std::wstring TeradataShortOptionName(const std::wstring& longName)
{
    // The comparison ignores case, so "META-DSN" finds the same entry as "meta-dsn".
    for (const auto& [name, shortName] : TeradataJobManagerOptions)
        if (EqualWithoutCase(name, longName))
            return shortName;
    throw boost::program_options::invalid_option_value(longName);
}

ChildArguments TeradataManagerArguments::ToCommandLine(std::int32_t style) const
{
    const std::string prefix = style == 1 ? "-" : style == 2 ? "/" : "--";
    auto option = [&](const std::wstring& longName) {
        // Looked up even for style 0, which does not use the result, so a name absent from the
        // table throws in every style.
        const std::wstring shortName = TeradataShortOptionName(longName);
        return prefix + ToUtf8(style == 0 ? longName : shortName);
    };
    ChildArguments result;
    auto text = [&](const wchar_t* longName, const std::wstring& value) {
        result.AddText(option(longName), ToUtf8(value));
    };
    auto number = [&](const wchar_t* longName, std::int32_t value) { result.AddNumber(option(longName), value); };

    text(L"meta-dsn", metaDsn);
    text(L"log-file-name", logFileName);
    text(L"work-dir", workDirectory);
    number(L"thread-no", threadNumber);
    number(L"job-key", jobKey);
    number(L"job-sequence", jobSequence);
    number(L"job-thread-no", jobThreadNumber);
    text(L"job-name", jobName);
    text(L"task-name", taskName);
    text(L"flag", flag);
    // Spelled out here because the table lookup does not cover this name: style 0 gives
    // --meta-dsn-arch, style 1 gives -a and style 2 gives /a.
    if (!metaDsnArchitecture.empty())
        result.AddText(prefix + (style == 0 ? "meta-dsn-arch" : "a"), ToUtf8(metaDsnArchitecture));
    if (!metaUserName.empty())
        text(L"meta-user-name", metaUserName);
    if (!metaPassword.empty())
        text(L"meta-password", metaPassword);
    if (!metaDatabase.empty())
        text(L"meta-database", metaDatabase);
    number(L"log-level", logLevel);
    return result;
}
