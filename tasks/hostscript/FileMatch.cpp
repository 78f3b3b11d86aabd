/*
 * Finds the first directory entry whose name fits a wildcard pattern: FindFirstMatchingFile splits
 * the path and tests each entry with MatchesWildcardPattern.
 */
#include "tasks/hostscript/FileMatch.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <set>

bool MatchesWildcardPattern(const std::string& pattern, const std::string& name)
{
    // Greedy matching with one backtrack point: the last "*" seen.
    std::size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            // The last star takes one more character and matching restarts behind it. For "*ab" on
            // "aab" the first try fails at the second "a"; the next succeeds with the star holding
            // one "a".
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty rest.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::optional<std::string> FindFirstMatchingFile(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(directory.c_str()), closedir);
    if (!folder)
        return std::nullopt;
    // readdir gives no fixed order, so the set sorts the names.
    std::set<std::string> matches;
    while (const dirent* entry = readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && MatchesWildcardPattern(pattern, name))
            matches.insert(name);
    }
    if (matches.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    return *matches.begin();
}
