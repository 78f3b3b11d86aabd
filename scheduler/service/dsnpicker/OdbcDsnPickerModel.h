#pragma once
// The data sources the picker offers, as the driver managers reported them
// when the picker was created, and the picker's answer: the selection.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/service/dsnpicker/OdbcDsnInfo.h"

// The (name, driver description) pairs of one DSN architecture.
using DataSourceLister = std::function<std::vector<std::pair<std::wstring, std::wstring>>(std::int32_t)>;

class OdbcDsnPickerModel {
public:
    // By default the lists come from the ODBC driver managers.
    explicit OdbcDsnPickerModel(DataSourceLister lister = {});

    // Fills the 32-bit, 64-bit and all sets. A driver manager that cannot be
    // reached leaves its set empty.
    void LoadDataSources();

    // The entries of the all set, in its order, whose display text begins
    // with the text, ignoring case.
    std::vector<OdbcDsnInfo> FindByDisplayPrefix(const std::string& text) const;

    // The entry after (before) the one given in the all set; the entry itself
    // at the end (start); nothing when it is not in the all set.
    std::optional<OdbcDsnInfo> NextOf(const OdbcDsnInfo& entry) const;
    std::optional<OdbcDsnInfo> PreviousOf(const OdbcDsnInfo& entry) const;

    // The selection need not be in any set: a preset may name a data source
    // that does not exist.
    const std::optional<OdbcDsnInfo>& Selection() const { return selection_; }
    void SetSelection(const OdbcDsnInfo& entry) { selection_ = entry; }

    const OdbcDsnSet& DataSources32() const { return set32_; }
    const OdbcDsnSet& DataSources64() const { return set64_; }
    const OdbcDsnSet& AllDataSources() const { return all_; }

private:
    void Load(std::int32_t architecture, OdbcDsnSet& set);

    DataSourceLister lister_;
    std::optional<OdbcDsnInfo> selection_;
    OdbcDsnSet set32_;
    OdbcDsnSet set64_;
    OdbcDsnSet all_;
};
