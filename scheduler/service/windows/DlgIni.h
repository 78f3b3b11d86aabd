#pragma once
// The settings dialog of an interactive start, "Windows Scheduler
// Definition": the values of the ini file's two sections, the repository's
// data source chosen with the data-source picker. OK checks the values,
// writes them into the ini file of the Unique Identifier and ends the
// dialog; Cancel changes nothing.

#include <functional>
#include <map>
#include <string>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "scheduler/service/DlgIniValues.h"
#include "scheduler/service/windows/OdbcDsnPickerCtrl.h"

namespace Windows {

class CDlgIni : public wxDialog {
public:
    // Writes the confirmed values; an error text, empty on success.
    using SaveValues = std::function<std::string(const DlgIniValues&)>;

    CDlgIni(wxWindow* parent, DlgIniValues values, SaveValues save, DataSourceLister lister = {});
    ~CDlgIni() override;

    const DlgIniValues& Values() const { return values_; }

    wxTextCtrl& Text(int controlId) { return *texts_.at(controlId); }
    wxComboBox& LoadMethod() { return *loadMethod_; }
    COdbcDsnPickerCtrl& Picker() { return *picker_; }

    bool TransferDataToWindow() override;
    // Pulls the values; a number that is not whole or not within its range
    // is refused with its message and the focus goes to its field.
    bool TransferDataFromWindow() override;

private:
    void CreateControls();
    wxTextCtrl* AddRow(int labelId, const char* label, int id, int x, int y, int width, long style = 0);
    wxRect DialogRect(int x, int y, int width, int height);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnLoadMethodChanged(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void Refuse(int controlId, const std::string& message);
    bool PullNumber(int controlId, int32_t max, int32_t& value);

    DlgIniValues values_;
    SaveValues save_;
    std::map<int, wxTextCtrl*> texts_;
    wxComboBox* loadMethod_ = nullptr;
    // A child window once created; the dialog's own until then.
    COdbcDsnPickerCtrl* picker_;
    bool pickerCreated_ = false;
};

}  // namespace Windows
