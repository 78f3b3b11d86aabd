#pragma once
// What the data-source picker does with keys and typed text: selection,
// navigation over the all set and completion. It changes the model and tells
// the view; without a view attached it does nothing.

#include <string>

#include "scheduler/service/dsnpicker/IOdbcDsnPickerView.h"
#include "scheduler/service/dsnpicker/OdbcDsnPickerModel.h"

class OdbcDsnPickerPresenter {
public:
    explicit OdbcDsnPickerPresenter(OdbcDsnPickerModel& model) : model_(&model) { }

    // A view that is attached shows the model's selection at once.
    void SetView(IOdbcDsnPickerView* view);
    void SetSelection(const OdbcDsnInfo& entry);

    void SelectFirst();
    void SelectLast();
    void SelectNext();
    void SelectPrevious();

    // Selects the first data source whose display text begins with the
    // text; text that matches none changes nothing.
    void Complete(const std::string& text);

    void RefreshLists();

private:
    bool CanNavigate() const { return view_ && !model_->AllDataSources().empty(); }
    void Select(const OdbcDsnInfo& entry);

    OdbcDsnPickerModel* model_;
    IOdbcDsnPickerView* view_ = nullptr;
};
