#pragma once
// The data-source picker of the settings dialog: an edit box with
// completion and key navigation, a drop button, and the popup with the
// 32-bit, 64-bit and all data sources. It owns the picker's model and
// presenter and is their view.

#include <functional>
#include <optional>

#include <wx/window.h>

#include "scheduler/service/dsnpicker/OdbcDsnPickerPresenter.h"
#include "scheduler/service/windows/OdbcDsnDropButton.h"
#include "scheduler/service/windows/OdbcDsnEdit.h"
#include "scheduler/service/windows/OdbcDsnPopup.h"

namespace Windows {

class COdbcDsnPickerCtrl : public wxWindow, public IOdbcDsnPickerView, private OdbcDsnEditOwner {
public:
    static constexpr int EditId = 1000;
    static constexpr int DropButtonId = 1001;
    static constexpr int PopupId = 1002;

    using SelectionChanged = std::function<void(const std::optional<OdbcDsnInfo>&)>;

    explicit COdbcDsnPickerCtrl(DataSourceLister lister = {});
    ~COdbcDsnPickerCtrl() override;

    // Creates the picker in the rectangle of the parent's client area; the
    // data sources are loaded as it is created.
    bool Create(const wxRect& rect, wxWindow* parent, wxWindowID id);

    void SetSelectedDataSource(const OdbcDsnInfo& entry) { presenter_.SetSelection(entry); }
    const std::optional<OdbcDsnInfo>& GetSelectedDataSource() const { return model_.Selection(); }
    void SetSelectionChanged(SelectionChanged callback) { selectionChanged_ = std::move(callback); }

    bool Enable(bool enable = true) override;

    COdbcDsnEdit& Edit() { return *edit_; }
    COdbcDsnDropButton& DropButton() { return *dropButton_; }
    // The open popup, or null.
    COdbcDsnPopup* Popup() { return popup_; }
    void TogglePopupWindow() override;

    // The view.
    void Show32BitDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel& model) override;
    void Show64BitDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel& model) override;
    void ShowAllDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel& model) override;
    void ShowSelection(const OdbcDsnInfo& selection) override;
    void ShowCompletion(const std::string& typed, const std::vector<OdbcDsnInfo>& matches) override;

private:
    void Navigate(Navigation navigation) override;
    void ErasingKey() override { erasing_ = true; }
    void OtherKey() override { erasing_ = false; }

    void OnTextChanged(wxCommandEvent& event);
    void OnDropButtonPressed();
    void OnPopupNotification(PopupNotification notification);
    void ClosePopup();
    void PostSelectionShown();

    SelectionChanged selectionChanged_;
    OdbcDsnPickerModel model_;
    OdbcDsnPickerPresenter presenter_;
    COdbcDsnEdit* edit_ = nullptr;
    COdbcDsnDropButton* dropButton_ = nullptr;
    COdbcDsnPopup* popup_ = nullptr;
    bool updating_ = false;
    bool erasing_ = false;
    // A press on the drop button that closed the open popup must not open
    // it again.
    wxLongLong popupClosedOverButtonAt_ = 0;
};

}  // namespace Windows
