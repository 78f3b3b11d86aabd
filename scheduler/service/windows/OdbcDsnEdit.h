#pragma once
// The edit box of the data-source picker: plain text entry whose arrow,
// page, Home and End keys walk the data sources instead of the caret, F4
// and Alt+Down open or close the popup, and Backspace and Delete hold back
// the next completion.

#include <wx/textctrl.h>

namespace Windows {

// What the edit asks of the picker that holds it.
class OdbcDsnEditOwner {
public:
    enum class Navigation { Previous, Next, First, Last };

    virtual ~OdbcDsnEditOwner() = default;
    virtual void Navigate(Navigation navigation) = 0;
    virtual void TogglePopupWindow() = 0;
    virtual void ErasingKey() = 0;
    virtual void OtherKey() = 0;
};

class COdbcDsnEdit : public wxTextCtrl {
public:
    COdbcDsnEdit(wxWindow* parent, OdbcDsnEditOwner& owner, wxWindowID id, const wxPoint& position, const wxSize& size);

private:
    void OnKeyDown(wxKeyEvent& event);

    OdbcDsnEditOwner& owner_;
};

}  // namespace Windows
