#pragma once
// What the data-source picker's presenter asks of the control that shows it.

#include <string>
#include <vector>

#include "scheduler/service/dsnpicker/OdbcDsnInfo.h"

class OdbcDsnPickerModel;

class IOdbcDsnPickerView {
public:
    virtual ~IOdbcDsnPickerView() = default;
    // Refill the popup's lists (when it is open); the model gives the
    // selection to mark.
    virtual void Show32BitDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel& model) = 0;
    virtual void Show64BitDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel& model) = 0;
    virtual void ShowAllDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel& model) = 0;
    // The data source now selected.
    virtual void ShowSelection(const OdbcDsnInfo& selection) = 0;
    // The typed text completed by the first match; matches is never empty.
    virtual void ShowCompletion(const std::string& typed, const std::vector<OdbcDsnInfo>& matches) = 0;
};
