/*
 * Loads the data sources of both architectures into one set each and a combined set, then answers
 * prefix searches and neighbour steps from the combined one. LoadDataSources must run before those
 * queries find anything.
 */
#include "scheduler/service/dsnpicker/OdbcDsnPickerModel.h"

#include <exception>

#include "common/TextConversion.h"
#include "rdbms/SessionHandles.h"

// An empty lister, the default argument, is replaced here, so Load has a callable one.
OdbcDsnPickerModel::OdbcDsnPickerModel(DataSourceLister lister)
    : lister_(lister ? std::move(lister) : DataSourceLister(Quorix::Rdbms::ListDataSources))
{
}

void OdbcDsnPickerModel::LoadDataSources()
{
    set32_.clear();
    set64_.clear();
    all_.clear();
    Load(0, set32_);
    Load(1, set64_);
}

void OdbcDsnPickerModel::Load(std::int32_t architecture, OdbcDsnSet& set)
{
    std::vector<std::pair<std::wstring, std::wstring>> sources;
    try {
        sources = lister_(architecture);
    } catch (const std::exception&) {
        // A driver manager that cannot be reached offers nothing; the other
        // architecture still works.
        return;
    }
    for (const auto& [name, description] : sources) {
        OdbcDsnInfo entry {ToUtf8(name), ToUtf8(description), architecture};
        // Both sets ignore an entry that differs from a present one only in case, so the spelling
        // listed first stays.
        set.insert(entry);
        all_.insert(entry);
    }
}

std::vector<OdbcDsnInfo> OdbcDsnPickerModel::FindByDisplayPrefix(const std::string& text) const
{
    std::vector<OdbcDsnInfo> matches;
    matches.reserve(all_.size());
    for (const OdbcDsnInfo& entry : all_) {
        const std::string display = entry.GetDisplayText();
        // Typing "sal" compares with "Sal" from "Sales (64-bit)". A display text shorter than the
        // typed one cannot match, and empty text matches every entry.
        if (CompareIgnoringCase(std::string_view(display).substr(0, text.size()), text) == 0)
            matches.push_back(entry);
    }
    return matches;
}

std::optional<OdbcDsnInfo> OdbcDsnPickerModel::NextOf(const OdbcDsnInfo& entry) const
{
    auto at = all_.find(entry);
    if (at == all_.end())
        return std::nullopt;
    auto next = std::next(at);
    return next == all_.end() ? *at : *next;
}

std::optional<OdbcDsnInfo> OdbcDsnPickerModel::PreviousOf(const OdbcDsnInfo& entry) const
{
    auto at = all_.find(entry);
    if (at == all_.end())
        return std::nullopt;
    // The start is tested first because stepping back from begin() is undefined.
    return at == all_.begin() ? *at : *std::prev(at);
}
