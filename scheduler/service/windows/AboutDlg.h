#pragma once
// "About kvt": the program's icon, its name and version, and an OK button.

#include <wx/dialog.h>

namespace Windows {

class CAboutDlg : public wxDialog {
public:
    static constexpr int DialogId = 100;

    explicit CAboutDlg(wxWindow* parent);
};

}  // namespace Windows
