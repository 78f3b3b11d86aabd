// The data-source picker on the screen with the data sources of the test's
// odbc.ini from both driver managers: completion as typed, keys that walk
// the data sources, the popup with its tabs and lists, and its closing.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include "scheduler/service/windows/OdbcDsnPickerCtrl.h"
#include "tests/scheduler/service/windows/WindowsTestSupport.h"

using namespace windowstest;
using Windows::COdbcDsnPickerCtrl;
using Windows::COdbcDsnPopup;

namespace {

// A frame with the picker and a second text field, which gives the tests a place to click outside
// the picker. With the default lister the picker shows the data sources of odbc.ini; a test can
// pass its own function instead.
class PickerHost {
public:
    explicit PickerHost(DataSourceLister lister = {})
        : frame(new wxFrame(nullptr, wxID_ANY, "picker", wxPoint(40, 40), wxSize(520, 420))), panel(new wxPanel(frame)),
          picker(new COdbcDsnPickerCtrl(std::move(lister)))
    {
        other = new wxTextCtrl(panel, wxID_ANY, "elsewhere", wxPoint(10, 300), wxSize(200, -1));
        // The picker is constructed without a window, and Create makes the window inside the
        // panel, so nothing may be asked of its parts before this.
        EXPECT_TRUE(picker->Create(wxRect(10, 10, 300, 26), panel, 116));
        frame->Show();
        Settle();
    }
    ~PickerHost()
    {
        // The panel, the picker and the text field are children of the frame and go with it. The
        // wait lets the deferred deletion run before the next test opens a frame at the same
        // position.
        frame->Destroy();
        Settle(50);
    }

    std::string EditText() const { return std::string(picker->Edit().GetValue().utf8_str()); }
    std::string Selected() const
    {
        const auto& selection = picker->GetSelectedDataSource();
        return selection ? selection->GetDisplayText() : "none";
    }
    // Joins the cells of a row with "|", as in "Other|64|QxSQLite". The popup must be open, since
    // its pointer is used unchecked.
    std::vector<std::string> Rows(COdbcDsnPopup::ListKind kind) const
    {
        wxListCtrl& list = picker->Popup()->List(kind);
        std::vector<std::string> rows;
        for (long i = 0; i < list.GetItemCount(); ++i) {
            std::string row;
            for (int column = 0; column < list.GetColumnCount(); ++column)
                row += (column ? "|" : "") + std::string(list.GetItemText(i, column).utf8_str());
            rows.push_back(row);
        }
        return rows;
    }
    // The picker with its popup, for a screenshot.
    wxRect PickerAndPopup() const
    {
        wxRect rect = frame->GetScreenRect();
        if (picker->Popup())
            rect.Union(picker->Popup()->GetScreenRect());
        return rect;
    }

    wxFrame* frame;
    wxPanel* panel;
    COdbcDsnPickerCtrl* picker;
    wxTextCtrl* other;
};

}  // namespace

TEST(OdbcDsnPickerWindow, CompletesAsTypedAndErasingDoesNotCompleteAgain)
{
    PickerHost host;
    EXPECT_EQ("none", host.Selected());
    ClickOn(host.picker->Edit());
    // "sa" matches both Sales and Sample, whatever the case, and the first match is taken.
    Type("sa");
    EXPECT_EQ("Sales (64-bit)", host.EditText());
    long from = 0, to = 0;
    host.picker->Edit().GetSelection(&from, &to);
    // The added part, from position 2 to the end, is selected, so the next key typed replaces it.
    EXPECT_EQ(2, from);
    EXPECT_EQ(host.picker->Edit().GetLastPosition(), to);
    EXPECT_EQ("Sales (64-bit)", host.Selected());
    SaveScreenshot(*host.frame, "completion");

    // The completion shows the data source's own letters.
    PressKey(WXK_BACK);
    // Backspace removes the selected part and leaves "Sa". Completing again at this point would
    // put the same text back and make erasing impossible.
    EXPECT_EQ("Sa", host.EditText());
    EXPECT_EQ("Sales (64-bit)", host.Selected());
    // The text becomes "Sample (3", which no longer fits "Sample (64-bit)", so the completion
    // reaches the 32-bit entry.
    Type("mple (3");
    EXPECT_EQ("Sample (32-bit)", host.EditText());
    EXPECT_EQ("Sample (32-bit)", host.Selected());

    // Text that matches nothing leaves the selection.
    host.picker->Edit().SelectAll();
    Type("zz");
    EXPECT_EQ("zz", host.EditText());
    EXPECT_EQ("Sample (32-bit)", host.Selected());
}

TEST(OdbcDsnPickerWindow, ArrowPageHomeAndEndKeysWalkTheDataSources)
{
    PickerHost host;
    ClickOn(host.picker->Edit());
    struct Step {
        int key;
        std::string shown;
    };
    // The all set: Other, Sales, Sample of the 64-bit driver manager, then
    // of the 32-bit one.
    for (const Step& step : std::vector<Step> {
             {WXK_DOWN, "Other (64-bit)"},
             {WXK_DOWN, "Sales (64-bit)"},
             {WXK_UP, "Other (64-bit)"},
             {WXK_UP, "Other (64-bit)"},
             {WXK_END, "Sample (32-bit)"},
             {WXK_DOWN, "Sample (32-bit)"},
             {WXK_HOME, "Other (64-bit)"},
             {WXK_PAGEDOWN, "Sample (32-bit)"},
             {WXK_PAGEUP, "Other (64-bit)"},
         }) {
        // Each step starts where the one before it ended, so the order of the table matters. Up on
        // the first entry and Down on the last stay there instead of wrapping round, and with six
        // entries one page key goes from one end to the other.
        PressKey(step.key);
        EXPECT_EQ(step.shown, host.EditText()) << step.key;
        EXPECT_EQ(step.shown, host.Selected()) << step.key;
        long from = 0, to = 0;
        host.picker->Edit().GetSelection(&from, &to);
        // Walking selects the whole text, unlike completion, which selects just the part it added.
        EXPECT_EQ(0, from) << step.key;
        EXPECT_EQ(host.picker->Edit().GetLastPosition(), to) << step.key;
    }
}

TEST(OdbcDsnPickerWindow, ThePopupListsBothArchitecturesAndHandsTheChoiceBack)
{
    PickerHost host;
    // The last value is the architecture: 0 gives the 32-bit entry and 1 the 64-bit one.
    host.picker->SetSelectedDataSource({"Sample", "", 0});
    ClickOn(host.picker->Edit());
    PressKey(WXK_F4);
    ASSERT_NE(nullptr, host.picker->Popup());
    COdbcDsnPopup& popup = *host.picker->Popup();
    // A 32-bit selection opens the 32-bit tab, with the selection marked.
    EXPECT_EQ(COdbcDsnPopup::List32, popup.VisibleList());
    EXPECT_TRUE(popup.Tab(COdbcDsnPopup::List32).IsOn());
    // The rows are sorted by name, while odbc.ini has them as Sales, Sample, Other.
    EXPECT_EQ((std::vector<std::string> {"Other|QxSQLite", "Sales|QxPostgreSQL", "Sample|QxPostgreSQL"}),
              host.Rows(COdbcDsnPopup::List32));
    // Starting from -1 includes row 0 in the search. Sample is the third row, hence index 2.
    EXPECT_EQ(2, popup.List(COdbcDsnPopup::List32).GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    EXPECT_GE(popup.GetScreenRect().GetTop(), host.picker->GetScreenRect().GetBottom());
    SaveScreenshot(host.PickerAndPopup(), "popup-32");

    ClickOn(popup.Tab(COdbcDsnPopup::ListAll));
    EXPECT_EQ(COdbcDsnPopup::ListAll, popup.VisibleList());
    EXPECT_FALSE(popup.Tab(COdbcDsnPopup::List32).IsOn());
    // A name occurs once for each architecture, so this list needs the middle column to tell the
    // two apart.
    EXPECT_EQ((std::vector<std::string> {"Other|64|QxSQLite", "Sales|64|QxPostgreSQL", "Sample|64|QxPostgreSQL",
                                         "Other|32|QxSQLite", "Sales|32|QxPostgreSQL", "Sample|32|QxPostgreSQL"}),
              host.Rows(COdbcDsnPopup::ListAll));
    SaveScreenshot(host.PickerAndPopup(), "popup-all");

    // A click on a row chooses it; the architecture comes from its Arch.
    wxListCtrl& all = popup.List(COdbcDsnPopup::ListAll);
    wxRect row;
    // Rows count from 0, so row 4 is "Sales|32|QxPostgreSQL".
    all.GetItemRect(4, row);
    // The rectangle is relative to the list, while the click needs screen coordinates. Ten pixels
    // in and half the row's height down lands inside the row. Once the popup closes, the
    // references to it and its lists must not be used.
    ClickAt(all.ClientToScreen(row.GetPosition() + wxPoint(10, row.height / 2)));
    EXPECT_TRUE(SettleUntil([&] { return host.picker->Popup() == nullptr; }));
    EXPECT_EQ("Sales (32-bit)", host.Selected());
    EXPECT_EQ("Sales (32-bit)", host.EditText());
}

TEST(OdbcDsnPickerWindow, EscapeTheDropButtonAndAClickElsewhereCloseThePopupWithoutAChoice)
{
    PickerHost host;
    host.picker->SetSelectedDataSource({"Sales", "", 1});
    ClickOn(host.picker->Edit());

    PressKey(WXK_DOWN, wxMOD_ALT);
    ASSERT_NE(nullptr, host.picker->Popup());
    EXPECT_EQ(COdbcDsnPopup::List64, host.picker->Popup()->VisibleList());
    // Down moves the mark in the popup's list alone; Escape then drops that move, and the picker
    // keeps Sales.
    PressKey(WXK_DOWN);
    PressKey(WXK_ESCAPE);
    EXPECT_TRUE(SettleUntil([&] { return host.picker->Popup() == nullptr; }));
    EXPECT_EQ("Sales (64-bit)", host.Selected());

    ClickOn(host.picker->DropButton());
    ASSERT_NE(nullptr, host.picker->Popup());
    ClickOn(host.picker->DropButton());
    // A fixed wait, because SettleUntil would be content with a popup that closes for a moment and
    // is opened again by the same click.
    Settle(400);
    EXPECT_EQ(nullptr, host.picker->Popup());

    ClickOn(host.picker->DropButton());
    ASSERT_NE(nullptr, host.picker->Popup());
    ClickOn(*host.other);
    EXPECT_TRUE(SettleUntil([&] { return host.picker->Popup() == nullptr; }));
    EXPECT_EQ("Sales (64-bit)", host.Selected());

    // Enter with the keyboard in the list chooses the row selected there.
    PressKey(WXK_F4);
    ASSERT_NE(nullptr, host.picker->Popup());
    // The 64-bit list opens on Sales, its second row, so one Down reaches Sample.
    PressKey(WXK_DOWN);
    PressKey(WXK_RETURN);
    EXPECT_TRUE(SettleUntil([&] { return host.picker->Popup() == nullptr; }));
    EXPECT_EQ("Sample (64-bit)", host.Selected());
}

TEST(OdbcDsnPickerWindow, AnEmptyListSaysSoAndADisabledPickerDisablesItsParts)
{
    // Stands in for the driver managers: one data source for architecture 1 and none for the
    // other, which leaves the 32-bit list empty.
    PickerHost host([](int32_t architecture) {
        std::vector<std::pair<std::wstring, std::wstring>> none;
        if (architecture == 1)
            none.push_back({L"Only64", L"QxPostgreSQL"});
        return none;
    });
    // "Gone" is in neither list, yet its architecture alone still decides which tab opens.
    host.picker->SetSelectedDataSource({"Gone", "", 0});
    host.picker->TogglePopupWindow();
    Settle();
    COdbcDsnPopup& popup = *host.picker->Popup();
    EXPECT_EQ(COdbcDsnPopup::List32, popup.VisibleList());
    EXPECT_TRUE(popup.EmptyText(COdbcDsnPopup::List32).IsShown());
    EXPECT_EQ("There are no 32-bit DSNs available.",
              std::string(popup.EmptyText(COdbcDsnPopup::List32).GetLabel().utf8_str()));
    SaveScreenshot(host.PickerAndPopup(), "empty-32");
    // The second toggle closes the popup, so the reference taken above is not used after it.
    host.picker->TogglePopupWindow();
    Settle();
    EXPECT_EQ(nullptr, host.picker->Popup());

    host.picker->Enable(false);
    EXPECT_FALSE(host.picker->Edit().IsEnabled());
    EXPECT_FALSE(host.picker->DropButton().IsEnabled());
    EXPECT_EQ(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), host.picker->Edit().GetBackgroundColour());
}

TEST(OdbcDsnPickerPopupPlace, BelowThePickerUnlessItDoesNotFit)
{
    const wxRect work(0, 0, 1000, 800);
    struct Case {
        wxRect anchor;
        wxPoint placed;
    };
    // The popup measures 400 by 200. At x 900 it would end at 1300, past the area's 1000, so it
    // moves left to 600; x -50 moves to 0. Under an anchor at y 700 it would end at 920, past 800,
    // so it goes above, at 700 - 200 = 500.
    for (const Case& c : std::vector<Case> {
             {wxRect(100, 100, 300, 20), wxPoint(100, 120)},
             {wxRect(900, 100, 300, 20), wxPoint(600, 120)},
             {wxRect(-50, 100, 300, 20), wxPoint(0, 120)},
             {wxRect(100, 700, 300, 20), wxPoint(100, 500)},
         }) {
        // GetBottom is the last pixel row inside the rectangle, so the first row below an anchor
        // at y 100 with height 20 is 119 + 1 = 120.
        const wxRect wanted(c.anchor.GetLeft(), c.anchor.GetBottom() + 1, 400, 200);
        EXPECT_EQ(c.placed, COdbcDsnPopup::FitIntoWorkArea(wanted, c.anchor, work).GetPosition())
            << c.anchor.x << "," << c.anchor.y;
    }
}
