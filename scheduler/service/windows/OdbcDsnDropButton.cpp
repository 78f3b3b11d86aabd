/*
 * Draws the drop arrow itself and reports mouse presses through the pressed_ callback. The mouse
 * handlers only keep hover_ and ask for a repaint; OnPaint picks the colour from it and from the
 * enabled state.
 */
#include "scheduler/service/windows/OdbcDsnDropButton.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace Windows {

namespace {

const wxColour HoverColour(204, 228, 247);

}  // namespace

COdbcDsnDropButton::COdbcDsnDropButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                       std::function<void()> pressed)
    : wxWindow(parent, id, position, size, wxBORDER_NONE), pressed_(std::move(pressed))
{
    // wxAutoBufferedPaintDC requires this style; OnPaint then has to cover the whole client area,
    // as nothing else erases it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Bind(wxEVT_PAINT, &COdbcDsnDropButton::OnPaint, this);
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        // Motion events come in streams, so a repaint is asked for only when the state changes.
        if (!hover_) {
            hover_ = true;
            Refresh(false);
        }
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        if (hover_) {
            hover_ = false;
            Refresh(false);
        }
        event.Skip();
    });
    auto press = [this](wxMouseEvent& event) {
        event.Skip();
        // Posted, so the popup opens or closes after the press has been dealt with. pressed_ must
        // hold a function, as calling an empty one throws.
        CallAfter([this] { pressed_(); });
    };
    Bind(wxEVT_LEFT_DOWN, press);
    Bind(wxEVT_RIGHT_DOWN, press);
    Bind(wxEVT_MIDDLE_DOWN, press);
}

void COdbcDsnDropButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxColour background = hover_ ? HoverColour
        : IsEnabled()            ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)
                                 : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    wxRect glyph = GetClientRect();
    // Leaves a margin on all sides: at normal scale a button 16 pixels wide has an arrow area of
    // 12.
    glyph.Deflate(FromDIP(2));
    wxRendererNative::Get().DrawDropArrow(this, dc, glyph, IsEnabled() ? 0 : static_cast<int>(wxCONTROL_DISABLED));
}

}  // namespace Windows
