#include "target/SqlBlockText.h"

#include "common/StaticTables.h"
#include "repository/RepositoryText.h"

namespace Quorix::TargetAccess {

std::vector<std::string> SplitAtSeparator(std::string text, const std::string& separator)
{
    const std::string cut = separator.empty() ? std::string(EndOfStatementDefault) : separator;
    text += "\n";
    std::vector<std::string> statements;
    bool inQuotes = false;
    size_t start = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\'')
            inQuotes = !inQuotes;
        else if (text[at] == '\n')
            inQuotes = false;
        if (!inQuotes && text.compare(at, cut.size(), cut) == 0) {
            statements.push_back(text.substr(start, at - start));
            start = at + cut.size();
            at = start - 1;
        }
    }
    std::string rest = TrimRight(std::string_view(text).substr(start));
    if (!rest.empty())
        statements.push_back(std::move(rest));
    return statements;
}

}  // namespace Quorix::TargetAccess
