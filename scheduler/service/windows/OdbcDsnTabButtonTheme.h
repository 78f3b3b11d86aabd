#pragma once
// How a tab button of the data-source popup looks: its caption in a
// muted blue, and a bar along its bottom while it is the tab shown or
// being pressed. No border and no focus rectangle.

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

namespace Windows {

struct TabButtonState {
    bool enabled = true;
    bool on = false;  // the tab whose list is shown
    bool pressed = false;
    bool hot = false;  // under the mouse
};

class COdbcDsnTabButtonTheme {
public:
    COdbcDsnTabButtonTheme();

    // The bar along the bottom, when the state has one.
    void DrawButtonBackground(wxDC& dc, const wxRect& rect, const TabButtonState& state, double scale) const;
    // The background, then the caption centred in the state's text colour.
    void DrawButton(wxDC& dc, const wxRect& rect, const wxString& caption, const TabButtonState& state,
                    double scale) const;

    wxColour TextColour(const TabButtonState& state) const;

private:
    wxColour backDisabled_;
    wxColour backHilite_;
    wxColour backPushed_;
    wxColour textDisabled_;
    wxColour textHilite_;
    wxColour textPushed_;
    wxColour text_;
};

}  // namespace Windows
