#pragma once
// The display the window tests run on (an Xvfb server that the test
// program starts, with the toolkit started on it and ODBC data sources of
// its own), and what the tests do with windows: let them settle, click,
// type, record message boxes and save screenshots.

#include <functional>
#include <string>
#include <vector>

#include <wx/modalhook.h>
#include <wx/window.h>

namespace windowstest {

// The data sources of the test's odbc.ini, for both driver managers.
inline const std::vector<std::string> DataSourceNames = {"Sales", "Sample", "Other"};

// Runs the toolkit's events for the time given.
void Settle(int milliseconds = 150);

// Runs events until the condition holds or two seconds have passed.
bool SettleUntil(const std::function<bool()>& condition);

void ClickAt(const wxPoint& screenPoint);
void ClickOn(wxWindow& window);
void Type(const std::string& text);
void PressKey(int keyCode, int modifiers = 0);

// Saves what the screen shows of the rectangle as a PNG named after the
// running test and the name given; returns the file's path.
std::string SaveScreenshot(const wxRect& screenRect, const std::string& name);
std::string SaveScreenshot(wxWindow& window, const std::string& name);

// Message boxes are answered OK without showing; their texts are kept.
class MessageRecorder : public wxModalDialogHook {
public:
    MessageRecorder() { Register(); }
    ~MessageRecorder() override { Unregister(); }
    std::vector<std::string> messages;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override { }
};

// Runs the steps once the modal dialog is showing, then returns what its
// modal loop returned. The steps must end the dialog.
int RunModal(wxDialog& dialog, std::function<void()> steps);

}  // namespace windowstest
