/*
 * Sorts the key presses of the edit into requests to its owner, the picker, and plain typing. Keys
 * that walk the list or toggle the popup end here and never reach the text control, so they do not
 * move the caret; the others are skipped on to it.
 */
#include "scheduler/service/windows/OdbcDsnEdit.h"

namespace Windows {

COdbcDsnEdit::COdbcDsnEdit(wxWindow* parent, OdbcDsnEditOwner& owner, wxWindowID id, const wxPoint& position,
                           const wxSize& size)
    : wxTextCtrl(parent, id, wxEmptyString, position, size, wxBORDER_NONE), owner_(owner)
{
    Bind(wxEVT_KEY_DOWN, &COdbcDsnEdit::OnKeyDown, this);
}

void COdbcDsnEdit::OnKeyDown(wxKeyEvent& event)
{
    using N = OdbcDsnEditOwner::Navigation;
    const int key = event.GetKeyCode();
    // Alt combinations are settled first, so that Alt+Down does not count as a step to the next
    // data source. Other ones pass through without a call to the owner.
    if (event.AltDown()) {
        if (key == WXK_DOWN || key == WXK_NUMPAD_DOWN) {
            // Posted: the popup opens once the key has been handled.
            CallAfter([this] { owner_.TogglePopupWindow(); });
            return;
        }
        return event.Skip();
    }
    switch (key) {
    case WXK_BACK:
    case WXK_DELETE:
    // The owner is told before Skip lets the control change the text, so it already knows of the
    // erasing when the text event arrives.
    case WXK_NUMPAD_DELETE: owner_.ErasingKey(); return event.Skip();
    case WXK_UP:
    case WXK_NUMPAD_UP: return owner_.Navigate(N::Previous);
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return owner_.Navigate(N::Next);
    case WXK_PAGEUP:
    case WXK_HOME:
    case WXK_NUMPAD_PAGEUP:
    case WXK_NUMPAD_HOME: return owner_.Navigate(N::First);
    case WXK_PAGEDOWN:
    case WXK_END:
    case WXK_NUMPAD_PAGEDOWN:
    case WXK_NUMPAD_END: return owner_.Navigate(N::Last);
    case WXK_F4: return owner_.TogglePopupWindow();
    // Also reported ahead of the text change. Left and Right come this way and keep their usual
    // effect on the caret.
    default: owner_.OtherKey(); return event.Skip();
    }
}

}  // namespace Windows
