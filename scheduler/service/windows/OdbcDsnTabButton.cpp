#include "scheduler/service/windows/OdbcDsnTabButton.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace Windows {

COdbcDsnTabButton::COdbcDsnTabButton(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                                     const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE), theme_(std::make_unique<COdbcDsnTabButtonTheme>())
{
    SetLabel(caption);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &COdbcDsnTabButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &COdbcDsnTabButton::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &COdbcDsnTabButton::OnMouse, this);
    Bind(wxEVT_ENTER_WINDOW, &COdbcDsnTabButton::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &COdbcDsnTabButton::OnMouse, this);
}

void COdbcDsnTabButton::SetOn(bool on)
{
    state_.on = on;
    Refresh();
}

void COdbcDsnTabButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect rect = GetClientRect();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetFont(GetFont());
    TabButtonState state = state_;
    state.enabled = IsEnabled();
    theme_->DrawButton(dc, rect, GetLabel(), state, GetDPIScaleFactor());
}

void COdbcDsnTabButton::OnMouse(wxMouseEvent& event)
{
    if (event.Entering()) {
        state_.hot = true;
    } else if (event.Leaving()) {
        state_.hot = state_.pressed = false;
    } else if (event.LeftDown()) {
        state_.pressed = true;
    } else if (event.LeftUp() && state_.pressed) {
        state_.pressed = false;
        wxCommandEvent clicked(wxEVT_BUTTON, GetId());
        clicked.SetEventObject(this);
        ProcessWindowEvent(clicked);
    }
    Refresh();
    event.Skip();
}

}  // namespace Windows
