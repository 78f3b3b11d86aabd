// The settings dialog on the screen: what it opens with, the TNS field
// that follows the load method, the refusals on OK, and OK writing the ini
// file and handing the values back.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/combobox.h>

#include "scheduler/process/IniFileReader.h"
#include "scheduler/service/windows/DlgIni.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/scheduler/service/windows/WindowsTestSupport.h"

using namespace windowstest;
namespace C = DlgIniControl;

namespace {

// Settings turned into dialog values the way a caller would do it, with the architecture left at
// its default, which the picker shows as 32-bit.
DlgIniValues Presets()
{
    SchedulerSettings settings;
    settings.serviceName = "debug";
    settings.schedulerName = "WIN999";
    settings.refreshInterval = 5;
    settings.logLevel = 9;
    settings.displayName = "quorix debug";
    settings.logFile = "/tmp/qxlsched_debug.log";
    settings.dataSource = "QxlWarehouse";
    settings.user = "sa";
    settings.debugPassword = "from-ini";
    DlgIniValues values = DialogValuesOf(settings);
    // Index 0 is the entry that enables the TNS field. The dialog is still expected to open on
    // ODBC, index 1, so the preset must not decide the opening choice.
    values.loadMethod = 0;
    return values;
}

// In wxWidgets, setting the selection from code sends no event, so the one a user's choice would
// cause is sent by hand. Without it the TNS field would not follow.
void SelectLoadMethod(Windows::CDlgIni& dialog, int index)
{
    dialog.LoadMethod().SetSelection(index);
    wxCommandEvent changed(wxEVT_COMBOBOX, C::LoadMethod);
    changed.SetEventObject(&dialog.LoadMethod());
    dialog.LoadMethod().ProcessWindowEvent(changed);
}

// Replaces the text by real clicks and keys. Empty text needs the Delete key, since typing nothing
// would leave the selected text in place.
void Retype(wxTextCtrl& field, const std::string& text)
{
    ClickOn(field);
    field.SelectAll();
    text.empty() ? PressKey(WXK_DELETE) : Type(text);
}

}  // namespace

TEST(DlgIniWindow, OpensWithODBCAndRefusesEachInvalidEntryBeforeWritingTheFile)
{
    TempFolder folder;
    IniFileEnvironment environment {folder / "bin/QxlSched", 0, folder / "etc"};
    // The file exists beforehand with a key that must outlast saving and with mode 0644, which
    // saving must narrow to 0600.
    folder.Write("bin/QxlSched_nightly.ini", "[Service]\nMax Jobs=4\n", 0644);
    std::vector<DlgIniValues> saved;
    Windows::CDlgIni dialog(nullptr, Presets(), [&](const DlgIniValues& values) {
        saved.push_back(values);
        return SaveDialogValues(values, environment);
    });
    MessageRecorder messages;

    // The lambda works the dialog while it is open. What OK saved is checked after the modal run
    // has ended.
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ("ODBC", dialog.LoadMethod().GetValue());
        EXPECT_FALSE(dialog.Text(C::TnsService).IsEnabled());
        EXPECT_EQ("QxlWarehouse (32-bit)", dialog.Picker().Edit().GetValue());
        EXPECT_EQ("from-ini", dialog.Text(C::Password).GetValue());
        EXPECT_FALSE(dialog.Text(C::DataSourcePlace).IsShown());
        SaveScreenshot(dialog, "opened");

        SelectLoadMethod(dialog, 0);
        EXPECT_TRUE(dialog.Text(C::TnsService).IsEnabled());
        SelectLoadMethod(dialog, 1);
        EXPECT_FALSE(dialog.Text(C::TnsService).IsEnabled());

        wxWindow& ok = *dialog.FindWindow(wxID_OK);
        struct Entry {
            int field;
            std::string typed;
            std::string message;
        };
        // The numbers and the name lie one past their limits: 3001 against 3000, 10 against 9, and
        // 64 characters against 63. An empty number has a message of its own, apart from the
        // range.
        for (const Entry& entry : std::vector<Entry> {
                 {C::PollInterval, "3001", "Please enter an integer between 0 and 3000."},
                 {C::PollInterval, "", "Please enter an integer."},
                 {C::LogLevel, "10", "Please enter an integer between 0 and 9."},
                 {C::UniqueIdentifier, "a/b",
                  "The Unique Identifier names the ini file: it must not be empty or "
                  "hold \"/\"."},
                 {C::SchedulerName, std::string(64, 'W'), "The Scheduler Name is longer than 63 characters."},
             }) {
            // Put back at the end of each pass, so the next one has a single invalid field and its
            // message cannot come from an earlier entry.
            wxString kept = dialog.Text(entry.field).GetValue();
            Retype(dialog.Text(entry.field), entry.typed);
            messages.messages.clear();
            ClickOn(ok);
            EXPECT_EQ(std::vector<std::string> {entry.message}, messages.messages) << entry.typed;
            EXPECT_TRUE(dialog.IsShown());
            // A refusal also moves the focus from the OK button back to the field at fault.
            EXPECT_EQ(&dialog.Text(entry.field), wxWindow::FindFocus()) << entry.typed;
            dialog.Text(entry.field).ChangeValue(kept);
        }
        // None of the refusals may reach the save callback.
        EXPECT_TRUE(saved.empty());

        Retype(dialog.Text(C::UniqueIdentifier), "nightly");
        // The upper limit for the interval and the lower one for the log level, both of which must
        // be accepted.
        Retype(dialog.Text(C::PollInterval), "3000");
        Retype(dialog.Text(C::LogLevel), "0");
        Retype(dialog.Text(C::Password), "typed secret");
        EXPECT_EQ("typed secret", std::string(dialog.Text(C::Password).GetValue().utf8_str()));
        SaveScreenshot(dialog, "filled");
        ClickOn(ok);
    });

    ASSERT_EQ(wxID_OK, result);
    const DlgIniValues& values = dialog.Values();
    EXPECT_EQ("nightly", values.uniqueIdentifier);
    EXPECT_EQ(3000, values.pollInterval);
    EXPECT_EQ(0, values.logLevel);
    EXPECT_EQ(1, values.loadMethod);
    EXPECT_EQ("typed secret", values.password);
    // Stops the test here if the optional is empty, because the next line reads through it.
    ASSERT_TRUE(values.dataSource);
    EXPECT_EQ("QxlWarehouse", values.dataSource->name);

    const std::string path = folder / "bin/QxlSched_nightly.ini";
    const std::string written = ReadWholeFile(path);
    EXPECT_NE(std::string::npos, written.find("Max Jobs=4\n")) << written;
    EXPECT_NE(std::string::npos, written.find("Refresh Interval=3000\n")) << written;
    EXPECT_NE(std::string::npos, written.find("Load Type=ODBC\n")) << written;
    // The password is handed back in the values above, but must not be readable in the file.
    EXPECT_EQ(std::string::npos, written.find("typed secret")) << written;
    struct stat status { };
    stat(path.c_str(), &status);
    EXPECT_EQ(0600u, status.st_mode & 0777);
}

TEST(DlgIniWindow, WithoutADataSourceOKKeepsTheDialogOpen)
{
    DlgIniValues values = Presets();
    // Leaves the picker with no selection at all, unlike the last test, where only its text is
    // cleared.
    values.dataSource.reset();
    bool saved = false;
    Windows::CDlgIni dialog(nullptr, values, [&](const DlgIniValues&) {
        saved = true;
        return std::string();
    });
    MessageRecorder messages;
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ("", dialog.Picker().Edit().GetValue());
        ClickOn(*dialog.FindWindow(wxID_OK));
        EXPECT_EQ(std::vector<std::string> {"You must provide an ODBC DSN for the DataWarehouse"}, messages.messages);
        EXPECT_TRUE(dialog.IsShown());
        // The refused OK left the dialog open, so Cancel is needed to end the modal run.
        ClickOn(*dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(wxID_CANCEL, result);
    EXPECT_FALSE(saved);
}

TEST(DlgIniWindow, OKWithTheEditClearedKeepsTheSelectedDataSource)
{
    // A save callback that returns an empty string lets OK close the dialog.
    Windows::CDlgIni dialog(nullptr, Presets(), [](const DlgIniValues&) { return std::string(); });
    const int result = RunModal(dialog, [&] {
        // ChangeValue sends no text event, so the picker is not told that its edit is empty. OK
        // goes by the selection made on opening, not by the visible text.
        dialog.Picker().Edit().ChangeValue("");
        ClickOn(*dialog.FindWindow(wxID_OK));
    });
    ASSERT_EQ(wxID_OK, result);
    EXPECT_EQ("QxlWarehouse", dialog.Values().dataSource->name);
}
