/*
 * Builds the settings dialog in code and moves the settings between values_ and the controls,
 * which texts_ keeps by control id. The constructor makes all controls but the data-source picker;
 * OnInitDialog creates that one over a hidden place-holder when the dialog is shown. OK pulls the
 * controls into values_, checks them and hands them to save_ if one was given; a refusal at any of
 * these steps leaves the dialog open.
 */
#include "scheduler/service/windows/DlgIni.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "scheduler/service/windows/WxText.h"

namespace Windows {

namespace {

namespace C = DlgIniControl;

constexpr int DialogId = 105;
// The index here is the number kept in loadMethod: 0 for "Direct Path", 1 for "ODBC". The combo
// box sorts its entries, so the two agree only while this array stays in alphabetical order.
const wxString LoadMethods[] = {"Direct Path", "ODBC"};

}  // namespace

CDlgIni::CDlgIni(wxWindow* parent, DlgIniValues values, SaveValues save, DataSourceLister lister)
    : wxDialog(parent, DialogId, "Windows Scheduler Definition", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      values_(std::move(values)), save_(std::move(save)), picker_(new COdbcDsnPickerCtrl(std::move(lister)))
{
    CreateControls();
    // The handlers for the init event and for OK do not skip their events, so wxDialog's own
    // handling of them does not run afterwards.
    Bind(wxEVT_INIT_DIALOG, &CDlgIni::OnInitDialog, this);
    Bind(wxEVT_COMBOBOX, &CDlgIni::OnLoadMethodChanged, this, C::LoadMethod);
    Bind(wxEVT_BUTTON, &CDlgIni::OnOK, this, wxID_OK);
}

CDlgIni::~CDlgIni()
{
    // Once created, the picker is a child window that wxWidgets deletes with the dialog; deleting
    // it here too would free it twice.
    if (!pickerCreated_)
        delete picker_;
}

// Dialog units follow the dialog's font: a quarter of the average character width across, an
// eighth of the character height down. With characters of 8 by 16 pixels, (118, 4, 192, 12)
// becomes (236, 8, 384, 24).
wxRect CDlgIni::DialogRect(int x, int y, int width, int height)
{
    return wxRect(ConvertDialogToPixels(wxPoint(x, y)), ConvertDialogToPixels(wxSize(width, height)));
}

// Adds a label and its text control and enters the control in texts_, where the transfer methods
// look it up. Labels span units 7 to 114, just short of the fields at 118; the metadata label has
// two lines and so gets 20 units of height instead of 8.
wxTextCtrl* CDlgIni::AddRow(int labelId, const char* label, int id, int x, int y, int width, long style)
{
    const wxRect labelRect = DialogRect(7, y, 107, labelId == C::MetaDataLabel ? 20 : 8);
    new wxStaticText(this, labelId, label, labelRect.GetPosition(), labelRect.GetSize());
    const wxRect rect = DialogRect(x, y, width, 12);
    auto* text = new wxTextCtrl(this, id, wxEmptyString, rect.GetPosition(), rect.GetSize(), style);
    texts_[id] = text;
    return text;
}

// The order of creation is also the tab order, so a row added here belongs at its place on the
// screen.
void CDlgIni::CreateControls()
{
    SetClientSize(ConvertDialogToPixels(wxSize(615, 331)));
    AddRow(wxID_STATIC, "Unique Identifier (e.g. SID_user):", C::UniqueIdentifier, 118, 4, 192);
    AddRow(wxID_STATIC, "Scheduler Name (e.g. WINnnnn)", C::SchedulerName, 118, 22, 192);
    AddRow(wxID_STATIC, "Service Display Name:", C::DisplayName, 118, 38, 192, wxTE_READONLY);
    AddRow(wxID_STATIC, "Service logged on under User:", C::ServiceLogin, 118, 56, 192);
    AddRow(wxID_STATIC, "Work Directory:", C::WorkDirectory, 118, 74, 489);
    AddRow(wxID_STATIC, "Log File:", C::LogFile, 118, 90, 489);
    // The validator lets only digits be typed; the upper limit is checked later, in PullNumber.
    AddRow(wxID_STATIC, "Poll Interval (default 30) seconds:", C::PollInterval, 118, 109, 29)
        ->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    AddRow(wxID_STATIC, "Log Level (0=none, 9=debug)", C::LogLevel, 118, 129, 16)
        ->SetValidator(wxTextValidator(wxFILTER_DIGITS));

    const wxRect labelRect = DialogRect(7, 146, 107, 8);
    new wxStaticText(this, wxID_STATIC, "Direct Path Load or ODBC", labelRect.GetPosition(), labelRect.GetSize());
    const wxRect comboRect = DialogRect(118, 146, 192, 12);
    loadMethod_ = new wxComboBox(this, C::LoadMethod, wxEmptyString, comboRect.GetPosition(),
                                 wxSize(comboRect.width, -1), 2, LoadMethods, wxCB_READONLY | wxCB_SORT);

    AddRow(wxID_STATIC, "TNS Service (Oracle):", C::TnsService, 118, 167, 192);
    // Only the text control is hidden, not its label. Its rectangle and its place in the tab order
    // are what OnInitDialog gives to the picker.
    AddRow(wxID_STATIC, "ODBC Connection:", C::DataSourcePlace, 118, 187, 192)->Hide();
    AddRow(wxID_STATIC, "Database User id:", C::User, 118, 208, 192);
    AddRow(wxID_STATIC, "Database Password:", C::Password, 118, 229, 192, wxTE_PASSWORD);
    AddRow(C::MetaDataLabel, "MetaData Schema (DB2):\nMetaData Database (Teradata):", C::MetaData, 118, 251, 192);
    AddRow(wxID_STATIC, "Hostname:", C::HostName, 118, 271, 192);
    AddRow(wxID_STATIC, "iIP Service:", C::IpService, 118, 292, 192);

    const wxRect ok = DialogRect(504, 310, 50, 14);
    auto* okButton = new wxButton(this, wxID_OK, "&OK", ok.GetPosition(), ok.GetSize());
    okButton->SetDefault();
    const wxRect cancel = DialogRect(558, 310, 50, 14);
    new wxButton(this, wxID_CANCEL, "&Cancel", cancel.GetPosition(), cancel.GetSize());
}

// Fills the controls from values_, except for the data source, which OnInitDialog passes to the
// picker. The lookups with at() throw for an id without a row, so an id listed here needs its
// AddRow call.
bool CDlgIni::TransferDataToWindow()
{
    const std::map<int, const std::string*> texts = {
        {C::UniqueIdentifier, &values_.uniqueIdentifier},
        {C::SchedulerName, &values_.schedulerName},
        {C::DisplayName, &values_.displayName},
        {C::ServiceLogin, &values_.serviceLogin},
        {C::WorkDirectory, &values_.workDirectory},
        {C::LogFile, &values_.logFile},
        {C::TnsService, &values_.tnsService},
        {C::User, &values_.user},
        {C::Password, &values_.password},
        {C::MetaData, &values_.metaData},
        {C::HostName, &values_.hostName},
        {C::IpService, &values_.ipService},
    };
    for (const auto& [id, text] : texts)
        texts_.at(id)->ChangeValue(ToWx(*text));
    texts_.at(C::PollInterval)->ChangeValue(wxString::Format("%d", values_.pollInterval));
    texts_.at(C::LogLevel)->ChangeValue(wxString::Format("%d", values_.logLevel));
    // The combo box has entries 0 and 1 only; for another number its selection is left as it is.
    if (values_.loadMethod >= 0 && values_.loadMethod < 2)
        loadMethod_->SetSelection(values_.loadMethod);
    return true;
}

void CDlgIni::Refuse(int controlId, const std::string& message)
{
    wxMessageBox(ToWx(message), "kvt", wxOK | wxICON_EXCLAMATION, this);
    if (wxWindow* control = FindWindow(controlId))
        control->SetFocus();
}

// Accepts a number from 0 to max. An empty refusal text means that it was accepted; otherwise the
// user sees the text, the focus goes to the field and the caller has to stop.
bool CDlgIni::PullNumber(int controlId, int32_t max, int32_t& value)
{
    std::string refusal = NumberFieldRefusal(FromWx(texts_.at(controlId)->GetValue()), 0, max, value);
    if (refusal.empty())
        return true;
    Refuse(controlId, refusal);
    return false;
}

// Pulls in three steps: the upper texts, the two numbers, then the load method and the remaining
// texts. When a number is refused, the upper texts are already in values_ while the later ones
// keep their former values.
bool CDlgIni::TransferDataFromWindow()
{
    const std::map<int, std::string*> texts = {
        {C::UniqueIdentifier, &values_.uniqueIdentifier}, {C::SchedulerName, &values_.schedulerName},
        {C::DisplayName, &values_.displayName},           {C::ServiceLogin, &values_.serviceLogin},
        {C::WorkDirectory, &values_.workDirectory},       {C::LogFile, &values_.logFile},
    };
    for (const auto& [id, text] : texts)
        *text = FromWx(texts_.at(id)->GetValue());
    // The poll interval comes first and a refusal ends the test, so at most one message appears
    // for each pull.
    if (!PullNumber(C::PollInterval, PollIntervalMax, values_.pollInterval) ||
        !PullNumber(C::LogLevel, LogLevelMax, values_.logLevel))
        return false;
    values_.loadMethod = loadMethod_->GetSelection();
    const std::map<int, std::string*> rest = {
        {C::TnsService, &values_.tnsService}, {C::User, &values_.user},         {C::Password, &values_.password},
        {C::MetaData, &values_.metaData},     {C::HostName, &values_.hostName}, {C::IpService, &values_.ipService},
    };
    for (const auto& [id, text] : rest)
        *text = FromWx(texts_.at(id)->GetValue());
    return true;
}

void CDlgIni::OnInitDialog(wxInitDialogEvent&)
{
    TransferDataToWindow();
    const wxRect place = texts_.at(C::DataSourcePlace)->GetRect();
    pickerCreated_ = picker_->Create(place, this, C::DataSourcePicker);
    if (!pickerCreated_) {
        // Posted, because the init event arrives while the dialog is still being shown, before the
        // modal loop that EndModal has to end is running.
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    // Right after the hidden place-holder in the tab order.
    picker_->MoveAfterInTabOrder(texts_.at(C::DataSourcePlace));
    // Possible only now: the picker has its controls and its list of data sources once Create has
    // succeeded.
    if (values_.dataSource)
        picker_->SetSelectedDataSource(*values_.dataSource);
    loadMethod_->SetSelection(1);
    texts_.at(C::TnsService)->Disable();
}

void CDlgIni::OnLoadMethodChanged(wxCommandEvent&)
{
    TransferDataFromWindow();
    const int selection = loadMethod_->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    // The TNS service belongs to the direct path load: "Direct Path" starts with D and enables the
    // field, "ODBC" disables it.
    texts_.at(C::TnsService)->Enable(loadMethod_->GetString(selection).StartsWith("D"));
}

// The checks run from the picker to the fields to the values as a whole, and the first one that
// fails ends the attempt with the dialog still open.
void CDlgIni::OnOK(wxCommandEvent&)
{
    if (!picker_->GetSelectedDataSource()) {
        wxMessageBox("You must provide an ODBC DSN for the DataWarehouse", "kvt", wxOK, this);
        return;
    }
    values_.dataSource = picker_->GetSelectedDataSource();
    if (!Validate() || !TransferDataFromWindow())
        return;
    // These checks need values_ complete, so they follow the pull. The refusal names the control
    // that gets the focus.
    if (std::optional<DlgIniRefusal> refusal = CheckDialogValues(values_))
        return Refuse(refusal->controlId, refusal->message);
    if (save_) {
        // A failed save keeps the dialog open so that the user can correct the input and press OK
        // again; the focus goes to the Unique Identifier, which selects the ini file.
        std::string error = save_(values_);
        if (!error.empty())
            return Refuse(C::UniqueIdentifier, error);
    }
    EndModal(wxID_OK);
}

}  // namespace Windows
