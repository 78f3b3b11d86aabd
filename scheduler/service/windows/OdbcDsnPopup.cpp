#include "scheduler/service/windows/OdbcDsnPopup.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>

#include "common/DsnArchitecture.h"
#include "scheduler/service/windows/WxText.h"

namespace Windows {

namespace {

constexpr int TabHeight = 25;
const char* const TabCaptions[] = {"32-bit", "64-bit", "All"};
const char* const EmptyTexts[] = {"There are no 32-bit DSNs available.", "There are no 64-bit DSNs available.",
                                  "There are no DSNs available."};

}  // namespace

COdbcDsnPopup::COdbcDsnPopup(wxWindow* owner) : wxPopupTransientWindow(owner, wxBORDER_SIMPLE)
{
}

wxSize COdbcDsnPopup::ComputeSize(wxWindow& window, const wxFont& font)
{
    wxClientDC dc(&window);
    dc.SetFont(font);
    const wxSize letter = dc.GetTextExtent("A");
    return window.FromDIP(wxSize(60 * letter.x, 12 * letter.y));
}

wxRect COdbcDsnPopup::FitIntoWorkArea(const wxRect& wanted, const wxRect& anchor, const wxRect& workArea)
{
    wxRect rect = wanted;
    if (rect.GetLeft() < workArea.GetLeft())
        rect.SetX(workArea.GetLeft());
    else if (rect.GetRight() > workArea.GetRight())
        rect.SetX(workArea.GetRight() + 1 - rect.width);
    if (rect.GetBottom() > workArea.GetBottom()) {
        // Above the picker instead.
        const int bottom = anchor.IsEmpty() ? workArea.GetTop() : anchor.GetTop();
        rect.SetY(bottom - rect.height);
    }
    return rect;
}

bool COdbcDsnPopup::Create(const wxSize& size, const wxRect& anchor, const wxFont& font, int id, Notify notify)
{
    id_ = id;
    notify_ = std::move(notify);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const wxRect wanted(anchor.GetLeft(), anchor.GetBottom() + 1, size.x, size.y);
    // The monitor that holds the picker.
    const int display = wxDisplay::GetFromPoint(anchor.GetTopLeft());
    const wxRect workArea = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxRect placed = FitIntoWorkArea(wanted, anchor, workArea);
    SetSize(placed);

    const wxFont listFont = font.IsOk() ? font : GetParent()->GetFont();
    boldFont_ = listFont.Bold();
    const int tabWidth = size.x / 3;
    const int tabHeight = FromDIP(TabHeight);
    for (int kind = List32; kind <= ListAll; ++kind) {
        tabs_[kind] = new COdbcDsnTabButton(this, TabId(kind), TabCaptions[kind], wxPoint(kind * tabWidth, 0),
                                            wxSize(tabWidth, tabHeight));
        tabs_[kind]->SetFont(boldFont_);
        tabs_[kind]->SetTheme(std::make_unique<COdbcDsnTabButtonTheme>());
        tabs_[kind]->Bind(wxEVT_BUTTON, [this, kind](wxCommandEvent&) { ShowTab(static_cast<ListKind>(kind)); });
    }
    for (int kind = List32; kind <= ListAll; ++kind) {
        auto* list = new wxListCtrl(this, ListId(kind), wxPoint(0, tabHeight), wxSize(size.x, size.y - tabHeight),
                                    wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_NONE);
        list->Hide();
        list->SetFont(listFont);
        list->SetDoubleBuffered(true);
        if (kind == ListAll) {
            list->AppendColumn("DSN");
            list->AppendColumn("Arch");
        } else {
            list->AppendColumn(kind == List32 ? "32-bit DSN" : "64-bit DSN");
        }
        list->AppendColumn("Driver");
        SizeColumns(*list);
        // The selection follows the mouse; a click chooses.
        list->Bind(wxEVT_MOTION, [list](wxMouseEvent& event) {
            int flags = 0;
            long item = list->HitTest(event.GetPosition(), flags);
            if (item != wxNOT_FOUND)
                list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            event.Skip();
        });
        list->Bind(wxEVT_LEFT_UP, [this, kind](wxMouseEvent& event) {
            event.Skip();
            CallAfter([this, kind] { Choose(static_cast<ListKind>(kind)); });
        });
        lists_[kind] = list;
        emptyTexts_[kind] = new wxStaticText(this, wxID_ANY, EmptyTexts[kind], wxDefaultPosition, wxDefaultSize,
                                             wxALIGN_CENTRE_HORIZONTAL);
        emptyTexts_[kind]->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        emptyTexts_[kind]->Hide();
    }
    Bind(wxEVT_CHAR_HOOK, &COdbcDsnPopup::OnCharHook, this);
    ShowTab(List64);
    return true;
}

void COdbcDsnPopup::SizeColumns(wxListCtrl& list)
{
    for (int column = 0; column < list.GetColumnCount(); ++column)
        list.SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
}

std::optional<COdbcDsnPopup::ListKind> COdbcDsnPopup::VisibleList() const
{
    for (int kind = List32; kind <= ListAll; ++kind)
        if (lists_[kind]->IsShown())
            return static_cast<ListKind>(kind);
    return std::nullopt;
}

void COdbcDsnPopup::ShowTab(ListKind shown)
{
    for (int kind = List32; kind <= ListAll; ++kind) {
        const bool on = kind == shown;
        lists_[kind]->Show(on);
        tabs_[kind]->SetOn(on);
        // Over the list, centred, while the list is empty.
        wxStaticText& empty = *emptyTexts_[kind];
        empty.Show(on && lists_[kind]->GetItemCount() == 0);
        if (empty.IsShown()) {
            const wxRect area = lists_[kind]->GetRect();
            const wxSize text = empty.GetBestSize();
            empty.SetSize(area.x + (area.width - text.x) / 2, area.y + (area.height - text.y) / 2, text.x, text.y);
            empty.Raise();
        }
    }
}

void COdbcDsnPopup::SetSelection(const OdbcDsnInfo& entry)
{
    selection_ = entry;
    ShowTab(entry.architecture != 0 ? List64 : List32);
}

void COdbcDsnPopup::FillList(ListKind kind, const OdbcDsnSet& set, const OdbcDsnPickerModel& model)
{
    wxListCtrl& list = *lists_[kind];
    list.Freeze();
    list.DeleteAllItems();
    long row = 0;
    for (const OdbcDsnInfo& entry : set) {
        list.InsertItem(row, ToWx(entry.name));
        if (kind == ListAll) {
            list.SetItem(row, 1, ToWx(ArchitectureToString(entry.architecture)));
            list.SetItem(row, 2, ToWx(entry.driverDescription));
        } else {
            list.SetItem(row, 1, ToWx(entry.driverDescription));
        }
        const bool selected = model.Selection() && SameDataSource(*model.Selection(), entry);
        list.SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        ++row;
    }
    SizeColumns(list);
    list.Thaw();
    if (VisibleList() == kind)
        ShowTab(kind);
}

void COdbcDsnPopup::Choose(ListKind kind)
{
    wxListCtrl& list = *lists_[kind];
    const long item = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item == wxNOT_FOUND)
        return Post(PopupNotification::Closed);
    OdbcDsnInfo entry;
    entry.name = FromWx(list.GetItemText(item, 0));
    if (kind == ListAll) {
        // An Arch text that reads as neither is taken for 64-bit.
        entry.architecture = ParseArchitecture(FromWx(list.GetItemText(item, 1)).substr(0, 2)).value_or(1);
        entry.driverDescription = FromWx(list.GetItemText(item, 2));
    } else {
        entry.architecture = kind == List64 ? 1 : 0;
        entry.driverDescription = FromWx(list.GetItemText(item, 1));
    }
    selection_ = entry;
    Post(PopupNotification::Chosen);
}

void COdbcDsnPopup::OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_F4:
        if (std::optional<ListKind> visible = VisibleList())
            Choose(*visible);
        return;
    case WXK_ESCAPE: return Post(PopupNotification::Closed);
    default: event.Skip();
    }
}

void COdbcDsnPopup::OnDismiss()
{
    Post(PopupNotification::Closed);
}

void COdbcDsnPopup::Post(PopupNotification notification)
{
    if (GetParent() && notify_)
        GetParent()->CallAfter([notify = notify_, notification] { notify(notification); });
}

}  // namespace Windows
