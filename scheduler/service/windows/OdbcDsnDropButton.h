#pragma once
// The narrow button at the right of the data-source picker that opens and
// closes its popup: a down arrow on the window colour, lit while the mouse
// is over it.

#include <functional>

#include <wx/window.h>

namespace Windows {

class COdbcDsnDropButton : public wxWindow {
public:
    // pressed is called (posted) on a press of any mouse button.
    COdbcDsnDropButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                       std::function<void()> pressed);

    bool Hovered() const { return hover_; }

private:
    void OnPaint(wxPaintEvent& event);
    bool AcceptsFocus() const override { return false; }

    std::function<void()> pressed_;
    bool hover_ = false;
};

}  // namespace Windows
