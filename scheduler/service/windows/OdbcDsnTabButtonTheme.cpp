#include "scheduler/service/windows/OdbcDsnTabButtonTheme.h"

#include <wx/settings.h>

namespace Windows {

COdbcDsnTabButtonTheme::COdbcDsnTabButtonTheme()
    : backDisabled_(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)), backHilite_(70, 95, 200),
      backPushed_(35, 35, 190), textDisabled_(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)),
      textHilite_(70, 95, 200), textPushed_(35, 35, 190), text_(66, 82, 110)
{
}

void COdbcDsnTabButtonTheme::DrawButtonBackground(wxDC& dc, const wxRect& rect, const TabButtonState& state,
                                                  double scale) const
{
    wxColour colour;
    if (!state.enabled)
        colour = backDisabled_;
    else if (state.on)
        colour = backPushed_;
    else if (state.pressed)
        colour = backHilite_;
    else
        return;
    const int inset = static_cast<int>(2 * scale);
    const int height = static_cast<int>(2 * scale);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect.x + inset, rect.GetBottom() + 1 - height, rect.width - 2 * inset, height);
}

void COdbcDsnTabButtonTheme::DrawButton(wxDC& dc, const wxRect& rect, const wxString& caption,
                                        const TabButtonState& state, double scale) const
{
    DrawButtonBackground(dc, rect, state, scale);
    dc.SetTextForeground(TextColour(state));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(caption, rect, wxALIGN_CENTER);
}

wxColour COdbcDsnTabButtonTheme::TextColour(const TabButtonState& state) const
{
    if (!state.enabled)
        return textDisabled_;
    if (state.on || state.pressed)
        return textPushed_;
    return state.hot ? textHilite_ : text_;
}

}  // namespace Windows
