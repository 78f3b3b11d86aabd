#pragma once
// One tab of the data-source popup ("32-bit", "64-bit", "All"): a push
// button drawn by its theme, whose on state the popup sets.

#include <memory>

#include <wx/control.h>

#include "scheduler/service/windows/OdbcDsnTabButtonTheme.h"

namespace Windows {

class COdbcDsnTabButton : public wxControl {
public:
    COdbcDsnTabButton(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& position,
                      const wxSize& size);

    void SetTheme(std::unique_ptr<COdbcDsnTabButtonTheme> theme) { theme_ = std::move(theme); }
    void SetOn(bool on);
    bool IsOn() const { return state_.on; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    bool AcceptsFocus() const override { return false; }

    std::unique_ptr<COdbcDsnTabButtonTheme> theme_;
    TabButtonState state_;
};

}  // namespace Windows
