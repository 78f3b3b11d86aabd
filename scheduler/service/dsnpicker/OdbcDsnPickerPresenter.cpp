/*
 * Translates the picker's actions into a new selection in the model and a matching call to the
 * view. Navigation asks the model for the neighbour and hands it to Select, which updates the
 * model before the view.
 */
#include "scheduler/service/dsnpicker/OdbcDsnPickerPresenter.h"

void OdbcDsnPickerPresenter::SetView(IOdbcDsnPickerView* view)
{
    view_ = view;
    if (view_ && model_->Selection())
        view_->ShowSelection(*model_->Selection());
}

void OdbcDsnPickerPresenter::SetSelection(const OdbcDsnInfo& entry)
{
    if (view_)
        Select(entry);
}

// Uses view_ without a test, so callers must have checked that a view is attached.
void OdbcDsnPickerPresenter::Select(const OdbcDsnInfo& entry)
{
    model_->SetSelection(entry);
    view_->ShowSelection(entry);
}

void OdbcDsnPickerPresenter::SelectFirst()
{
    if (CanNavigate())
        Select(*model_->AllDataSources().begin());
}

void OdbcDsnPickerPresenter::SelectLast()
{
    if (CanNavigate())
        Select(*model_->AllDataSources().rbegin());
}

void OdbcDsnPickerPresenter::SelectNext()
{
    if (!CanNavigate())
        return;
    if (!model_->Selection())
        return SelectFirst();
    std::optional<OdbcDsnInfo> next = model_->NextOf(*model_->Selection());
    // A selection missing from the combined set, such as a preset, has no neighbour: stepping on
    // goes to the last entry, stepping back to the first.
    next ? Select(*next) : SelectLast();
}

void OdbcDsnPickerPresenter::SelectPrevious()
{
    if (!CanNavigate())
        return;
    if (!model_->Selection())
        return SelectLast();
    std::optional<OdbcDsnInfo> previous = model_->PreviousOf(*model_->Selection());
    previous ? Select(*previous) : SelectFirst();
}

void OdbcDsnPickerPresenter::Complete(const std::string& text)
{
    if (!view_)
        return;
    std::vector<OdbcDsnInfo> matches = model_->FindByDisplayPrefix(text);
    if (matches.empty())
        return;
    // Set directly rather than through Select, so the view receives ShowCompletion alone and no
    // ShowSelection.
    model_->SetSelection(matches.front());
    view_->ShowCompletion(text, matches);
}

void OdbcDsnPickerPresenter::RefreshLists()
{
    if (view_)
        view_->Show32BitDataSources(model_->DataSources32(), *model_);
    // The view is tested again before each call, so one that detaches during a call gets no
    // further ones.
    if (view_)
        view_->Show64BitDataSources(model_->DataSources64(), *model_);
    if (view_)
        view_->ShowAllDataSources(model_->AllDataSources(), *model_);
}
