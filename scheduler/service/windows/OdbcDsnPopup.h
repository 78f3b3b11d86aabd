#pragma once
// The drop-down of the data-source picker: three tabs ("32-bit", "64-bit",
// "All") over three lists of data sources. A click, Enter or F4 in a list
// chooses the data source selected there; Escape, an empty choice, a click
// elsewhere or another application taking the input closes it without a
// choice. It tells its owner through
// the two notifications, posted.

#include <array>
#include <functional>
#include <optional>

#include <wx/listctrl.h>
#include <wx/popupwin.h>
#include <wx/stattext.h>

#include "scheduler/service/dsnpicker/OdbcDsnPickerModel.h"
#include "scheduler/service/windows/OdbcDsnTabButton.h"

namespace Windows {

enum class PopupNotification { Chosen, Closed };

class COdbcDsnPopup : public wxPopupTransientWindow {
public:
    enum ListKind { List32 = 0, List64 = 1, ListAll = 2 };
    // Tab ids 100, 102, 104; list ids 101, 103, 105.
    static constexpr int TabId(int kind) { return 100 + 2 * kind; }
    static constexpr int ListId(int kind) { return 101 + 2 * kind; }

    using Notify = std::function<void(PopupNotification)>;

    explicit COdbcDsnPopup(wxWindow* owner);

    // Places the popup under the anchor (screen coordinates), fitted into the
    // work area of its monitor, and builds its tabs and lists.
    bool Create(const wxSize& size, const wxRect& anchor, const wxFont& font, int id, Notify notify);
    static wxSize ComputeSize(wxWindow& window, const wxFont& font);
    // The rectangle the popup takes for the anchor within the work area.
    static wxRect FitIntoWorkArea(const wxRect& wanted, const wxRect& anchor, const wxRect& workArea);

    // Keeps the entry and brings up the tab of its architecture.
    void SetSelection(const OdbcDsnInfo& entry);
    const std::optional<OdbcDsnInfo>& Selection() const { return selection_; }

    void FillList(ListKind kind, const OdbcDsnSet& set, const OdbcDsnPickerModel& model);
    void ShowTab(ListKind kind);

    wxListCtrl& List(ListKind kind) { return *lists_[kind]; }
    COdbcDsnTabButton& Tab(ListKind kind) { return *tabs_[kind]; }
    std::optional<ListKind> VisibleList() const;
    wxStaticText& EmptyText(ListKind kind) { return *emptyTexts_[kind]; }

    // Chooses the first selected item of the list: notification "chosen", or
    // "closed" when none is selected.
    void Choose(ListKind kind);

private:
    void OnDismiss() override;
    void OnCharHook(wxKeyEvent& event);
    void Post(PopupNotification notification);
    void SizeColumns(wxListCtrl& list);

    int id_ = 1002;
    wxFont boldFont_;
    Notify notify_;
    std::optional<OdbcDsnInfo> selection_;
    std::array<COdbcDsnTabButton*, 3> tabs_ {};
    std::array<wxListCtrl*, 3> lists_ {};
    std::array<wxStaticText*, 3> emptyTexts_ {};
};

}  // namespace Windows
