/*
 * Combines an edit, a drop button and a popup that exists only while it is open into one control
 * for choosing a data source. User actions go to the presenter, and the Show methods are where
 * selections, completions and list contents come back to be displayed. Create has to succeed
 * before the control can be used. Work that must wait for the current event to finish is posted
 * with CallAfter.
 */
#include "scheduler/service/windows/OdbcDsnPickerCtrl.h"

#include <wx/settings.h>
#include <wx/time.h>

#include "scheduler/service/windows/WxText.h"

namespace Windows {

namespace {

constexpr int DropButtonWidth = 16;
// How long after the popup closed under the mouse a press on the drop
// button still belongs to that close.
constexpr long PressAfterCloseMillis = 300;

}  // namespace

// Makes no window yet: the model and the presenter exist from here on, the child controls only
// after Create.
COdbcDsnPickerCtrl::COdbcDsnPickerCtrl(DataSourceLister lister) : model_(std::move(lister)), presenter_(model_)
{
}

// The popup's callback holds a pointer to this picker, so the popup must not outlive it.
COdbcDsnPickerCtrl::~COdbcDsnPickerCtrl()
{
    ClosePopup();
}

// When this returns false, the data sources are not loaded and there are no child controls.
bool COdbcDsnPickerCtrl::Create(const wxRect& rect, wxWindow* parent, wxWindowID id)
{
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_SIMPLE | wxTAB_TRAVERSAL))
        return false;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    model_.LoadDataSources();
    presenter_.SetView(this);
    SetFont(parent->GetFont());

    const wxSize client = GetClientSize();
    const int button = FromDIP(DropButtonWidth);
    // The edit takes what the button leaves: a client width of 200 at normal scale gives 184 for
    // the edit and 16 for the button at x 184.
    edit_ = new COdbcDsnEdit(this, *this, EditId, wxPoint(0, 0), wxSize(client.x - button, client.y));
    edit_->SetFont(parent->GetFont());
    dropButton_ = new COdbcDsnDropButton(this, DropButtonId, wxPoint(client.x - button, 0), wxSize(button, client.y),
                                         [this] { OnDropButtonPressed(); });
    dropButton_->SetFont(parent->GetFont());
    if (model_.Selection())
        ShowSelection(*model_.Selection());

    edit_->Bind(wxEVT_TEXT, &COdbcDsnPickerCtrl::OnTextChanged, this);
    edit_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // Posted, since a mouse click places the caret after the focus has arrived and would undo
        // the selection.
        CallAfter([this] { edit_->SelectAll(); });
    });
    // The picker itself takes no text, so it hands the focus on to its edit.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { edit_->SetFocus(); });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.AltDown() && (event.GetKeyCode() == WXK_UP || event.GetKeyCode() == WXK_DOWN))
            TogglePopupWindow();
        event.Skip();
    });
    return true;
}

bool COdbcDsnPickerCtrl::Enable(bool enable)
{
    const bool changed = wxWindow::Enable(enable);
    // Without child controls only the window itself is switched. With them, the background colour
    // is set too, so that the edit matches its state.
    if (edit_) {
        edit_->Enable(enable);
        dropButton_->Enable(enable);
        edit_->SetBackgroundColour(wxSystemSettings::GetColour(enable ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE));
    }
    Refresh();
    return changed;
}

void COdbcDsnPickerCtrl::Navigate(Navigation navigation)
{
    switch (navigation) {
    case Navigation::Previous: return presenter_.SelectPrevious();
    case Navigation::Next: return presenter_.SelectNext();
    case Navigation::First: return presenter_.SelectFirst();
    case Navigation::Last: return presenter_.SelectLast();
    }
}

void COdbcDsnPickerCtrl::OnTextChanged(wxCommandEvent& event)
{
    event.Skip();
    if (updating_ || erasing_)
        return;
    // Completed once the edit has finished its own change (it places the
    // caret), and only while the text is still the one typed: a later key
    // brings its own completion.
    CallAfter([this, typed = edit_->GetValue()] {
        if (typed.empty() || edit_->GetValue() != typed || erasing_)
            return;
        // Keeps a text event raised while the completion is written from starting another one. An
        // example of the test above: if "l" follows "Sa" quickly, the call posted for "Sa" finds
        // "Sal" and gives up, and the one for "Sal" completes.
        updating_ = true;
        presenter_.Complete(FromWx(typed));
        updating_ = false;
    });
}

void COdbcDsnPickerCtrl::OnDropButtonPressed()
{
    // A press on the button while the popup is open first closes the popup and then arrives here;
    // without this test it would open again at once. A press 120 ms after the close is ignored,
    // one after 400 ms opens the popup.
    if (wxGetLocalTimeMillis() - popupClosedOverButtonAt_ < PressAfterCloseMillis)
        return;
    // An edit that already has the focus gets no new focus event, so its text is selected
    // directly; otherwise the focus handler does it.
    if (FindFocus() == edit_) {
        edit_->SelectAll();
    } else {
        edit_->SetFocus();
    }
    TogglePopupWindow();
}

// The order matters: popup_ must be set before RefreshLists, because the Show methods fill lists
// only while it is, and the selection can be marked only in lists that are filled. Without a
// visible list the 64-bit one is passed to Popup.
void COdbcDsnPickerCtrl::TogglePopupWindow()
{
    if (popup_)
        return ClosePopup();
    const wxRect anchor = GetScreenRect();
    popup_ = new COdbcDsnPopup(this);
    const wxFont font = GetParent()->GetFont();
    const wxSize size = COdbcDsnPopup::ComputeSize(*this, font);
    popup_->Create(size, anchor, font, PopupId, [this](PopupNotification n) { OnPopupNotification(n); });
    presenter_.RefreshLists();
    if (model_.Selection())
        popup_->SetSelection(*model_.Selection());
    popup_->Popup(&popup_->List(popup_->VisibleList().value_or(COdbcDsnPopup::List64)));
}

void COdbcDsnPickerCtrl::OnPopupNotification(PopupNotification notification)
{
    // A notification that comes after ClosePopup has cleared popup_ has nothing left to act on.
    if (!popup_)
        return;
    if (notification == PopupNotification::Chosen && popup_->Selection())
        presenter_.SetSelection(*popup_->Selection());
    // Remembers a close with the mouse over the drop button, for the test in OnDropButtonPressed.
    if (notification == PopupNotification::Closed && dropButton_->GetScreenRect().Contains(wxGetMousePosition()))
        popupClosedOverButtonAt_ = wxGetLocalTimeMillis();
    ClosePopup();
}

void COdbcDsnPickerCtrl::ClosePopup()
{
    if (!popup_)
        return;
    COdbcDsnPopup* popup = popup_;
    // Cleared before Destroy, so that a notification raised during the destruction finds no popup
    // and does not close it a second time.
    popup_ = nullptr;
    popup->Destroy();
}

void COdbcDsnPickerCtrl::Show32BitDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel& model)
{
    // Lists that arrive while the popup is closed are dropped; TogglePopupWindow asks for them
    // again when it opens.
    if (popup_)
        popup_->FillList(COdbcDsnPopup::List32, set, model);
}

void COdbcDsnPickerCtrl::Show64BitDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel& model)
{
    if (popup_)
        popup_->FillList(COdbcDsnPopup::List64, set, model);
}

void COdbcDsnPickerCtrl::ShowAllDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel& model)
{
    if (popup_)
        popup_->FillList(COdbcDsnPopup::ListAll, set, model);
}

void COdbcDsnPickerCtrl::ShowSelection(const OdbcDsnInfo& selection)
{
    // The presenter has its view before Create makes the edit, so a call may come too early to
    // show anything.
    if (!edit_)
        return;
    // ChangeValue: the text shown is no typing to complete.
    edit_->ChangeValue(selection.name.empty() ? wxString() : ToWx(selection.GetDisplayText()));
    // The edit keeps the caret's end of the selection in view itself (a
    // scroll request would move the caret and drop the selection).
    edit_->SelectAll();
    PostSelectionShown();
}

void COdbcDsnPickerCtrl::ShowCompletion(const std::string& typed, const std::vector<OdbcDsnInfo>& matches)
{
    // Without a match the typed text stays as it is and no change is reported.
    if (!edit_ || matches.empty())
        return;
    edit_->ChangeValue(ToWx(matches.front().GetDisplayText()));
    // The typed part stays unselected; the completed tail is selected.
    edit_->SetSelection(static_cast<long>(ToWx(typed).length()), edit_->GetLastPosition());
    PostSelectionShown();
}

void COdbcDsnPickerCtrl::PostSelectionShown()
{
    // The selection is read when the posted call runs, so after several quick changes the listener
    // gets the latest one each time.
    CallAfter([this] {
        if (selectionChanged_)
            selectionChanged_(model_.Selection());
    });
}

}  // namespace Windows
