// The data-source picker without windows: the sets and their order, prefix
// search, navigation and completion, with the view recorded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "scheduler/service/dsnpicker/OdbcDsnPickerPresenter.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"

using testing::ElementsAre;

namespace {

using Lists = std::map<int32_t, std::vector<std::pair<std::wstring, std::wstring>>>;

// Turns a table into the function the model calls once for each architecture, where key 0 is
// 32-bit and key 1 is 64-bit. The table is captured by value, so the lister does not depend on the
// caller's copy. A missing key throws, which stands for a back end that cannot be reached; a key
// with an empty list is a back end that answers but has no sources.
DataSourceLister ListerOf(Lists lists)
{
    return [lists](int32_t architecture) {
        auto at = lists.find(architecture);
        if (at == lists.end())
            throw std::runtime_error("No such back end available with that architecture");
        return at->second;
    };
}

// Accepts the model's ordered sets as well as the vector of matches, and keeps their order, so
// comparing the result also checks the sorting.
std::vector<std::string> Displays(const auto& entries)
{
    std::vector<std::string> texts;
    for (const OdbcDsnInfo& entry : entries)
        texts.push_back(entry.GetDisplayText());
    return texts;
}

// Writes each call as one line into a single vector, so tests can check the order across different
// methods as well as the arguments. For the lists only the size is kept, since their contents are
// checked on the model.
class RecordingView : public IOdbcDsnPickerView {
public:
    void Show32BitDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel&) override
    {
        calls.push_back("32:" + std::to_string(set.size()));
    }
    void Show64BitDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel&) override
    {
        calls.push_back("64:" + std::to_string(set.size()));
    }
    void ShowAllDataSources(const OdbcDsnSet& set, const OdbcDsnPickerModel&) override
    {
        calls.push_back("all:" + std::to_string(set.size()));
    }
    void ShowSelection(const OdbcDsnInfo& selection) override { calls.push_back("show " + selection.GetDisplayText()); }
    void ShowCompletion(const std::string& typed, const std::vector<OdbcDsnInfo>& matches) override
    {
        std::string call = "complete " + typed + " ->";
        for (const std::string& text : Displays(matches))
            call += " " + text;
        calls.push_back(call);
    }

    std::vector<std::string> calls;
};

// A loaded model, its presenter and a recording view, wired together. Members are built in the
// order they are declared, so the model has to stay above the presenter that is constructed from
// it.
struct Picker {
    explicit Picker(Lists lists) : model(ListerOf(std::move(lists))), presenter(model)
    {
        model.LoadDataSources();
        // Nothing is selected yet, so attaching the view records no call and each test starts with
        // an empty list.
        presenter.SetView(&view);
    }
    std::string Selected() const { return model.Selection() ? model.Selection()->GetDisplayText() : "none"; }

    OdbcDsnPickerModel model;
    OdbcDsnPickerPresenter presenter;
    RecordingView view;
};

// Given in the reverse of the expected order, with b before A and 32-bit before 64-bit, so sets
// that merely kept the input order would fail.
const Lists ThreeSources {{0, {{L"b", L"Bee driver"}, {L"A", L"Ay driver"}}}, {1, {{L"c", L"Cee driver"}}}};

}  // namespace

TEST(OdbcDsnPickerModel, SetsAreOrderedSixtyFourBitFirstThenByNameIgnoringCase)
{
    Picker picker(ThreeSources);
    EXPECT_THAT(Displays(picker.model.AllDataSources()), ElementsAre("c (64-bit)", "A (32-bit)", "b (32-bit)"));
    EXPECT_THAT(Displays(picker.model.DataSources32()), ElementsAre("A (32-bit)", "b (32-bit)"));
    EXPECT_THAT(Displays(picker.model.DataSources64()), ElementsAre("c (64-bit)"));
    // The last entry is b, and finding its own driver here shows that the description moves with
    // the name when sorting.
    EXPECT_EQ("Bee driver", picker.model.DataSources32().rbegin()->driverDescription);
}

TEST(OdbcDsnPickerModel, NamesEqualApartFromCaseAreOneEntryUnlessTheArchitecturesDiffer)
{
    // Within one architecture the first spelling wins: "sales" stays, while "SALES" and the second
    // "Sales" are dropped with their descriptions. The 64-bit "Sales" survives because the
    // architecture is part of what makes an entry distinct.
    Picker picker({{0, {{L"sales", L"first"}, {L"SALES", L"second"}, {L"Sales", L"other"}}}, {1, {{L"Sales", L"x"}}}});
    EXPECT_THAT(Displays(picker.model.AllDataSources()), ElementsAre("Sales (64-bit)", "sales (32-bit)"));
    EXPECT_EQ("first", picker.model.DataSources32().begin()->driverDescription);
}

TEST(OdbcDsnPickerModel, AnArchitectureThatCannotBeReachedLeavesOnlyItsSetEmpty)
{
    // There is no key 0, so the lister throws for 32-bit. Loading has to absorb that for the one
    // architecture and still fill the other set.
    Picker picker({{1, {{L"only64", L"d"}}}});
    EXPECT_TRUE(picker.model.DataSources32().empty());
    EXPECT_THAT(Displays(picker.model.AllDataSources()), ElementsAre("only64 (64-bit)"));
}

TEST(OdbcDsnPickerModel, LoadsFromTheDriverManagersByDefaultAndConvertsTheTexts)
{
    qxtest::ScriptedOdbcBackEnd& odbc = qxtest::UseScriptedOdbc();
    // The same scripted list answers for both architectures, so the one name is expected twice
    // below.
    odbc.SetDataSources({{"Verkäufe", "PostgreSQL Unicode"}});
    OdbcDsnPickerModel model;
    model.LoadDataSources();
    EXPECT_THAT(Displays(model.AllDataSources()), ElementsAre("Verkäufe (64-bit)", "Verkäufe (32-bit)"));
    EXPECT_EQ("PostgreSQL Unicode", model.DataSources64().begin()->driverDescription);
}

TEST(OdbcDsnPickerModel, FindByDisplayPrefixIgnoresCaseAndKeepsSetOrder)
{
    Picker picker({{0, {{L"Sales", L""}, {L"Sample", L""}, {L"Other", L""}}}, {1, {{L"Sales", L""}}}});
    struct Case {
        std::string typed;
        std::vector<std::string> matches;
    };
    // The typed text is compared with the whole display text, not just the name. That is why
    // "SALES (3" leaves only the 32-bit entry, one character beyond the full text matches nothing,
    // and empty text matches every entry.
    for (const Case& c : std::vector<Case> {
             {"sa", {"Sales (64-bit)", "Sales (32-bit)", "Sample (32-bit)"}},
             {"SALES (3", {"Sales (32-bit)"}},
             {"Sales (32-bit)", {"Sales (32-bit)"}},
             {"Sales (32-bit)x", {}},
             {"q", {}},
             {"", {"Sales (64-bit)", "Other (32-bit)", "Sales (32-bit)", "Sample (32-bit)"}},
         })
        EXPECT_EQ(c.matches, Displays(picker.model.FindByDisplayPrefix(c.typed))) << c.typed;
}

TEST(OdbcDsnPickerPresenter, NavigationWalksTheAllSetAndStopsAtItsEnds)
{
    Picker picker(ThreeSources);
    picker.presenter.SelectNext();
    EXPECT_EQ("c (64-bit)", picker.Selected());
    // From c the three steps go to A, to b, and then stay on b, because the walk does not wrap
    // around.
    picker.presenter.SelectNext();
    picker.presenter.SelectNext();
    picker.presenter.SelectNext();
    EXPECT_EQ("b (32-bit)", picker.Selected());
    picker.presenter.SelectPrevious();
    EXPECT_EQ("A (32-bit)", picker.Selected());
    picker.presenter.SelectFirst();
    picker.presenter.SelectPrevious();
    EXPECT_EQ("c (64-bit)", picker.Selected());
    picker.presenter.SelectLast();
    // A step that cannot move still shows the selection again, so the eight commands give eight
    // calls, with b and later c repeated.
    EXPECT_THAT(picker.view.calls,
                ElementsAre("show c (64-bit)", "show A (32-bit)", "show b (32-bit)", "show b (32-bit)",
                            "show A (32-bit)", "show c (64-bit)", "show c (64-bit)", "show b (32-bit)"));
}

TEST(OdbcDsnPickerPresenter, WithoutASelectionPreviousTakesTheLastAndAPresetOutsideTheSetsJumpsToAnEnd)
{
    Picker previous(ThreeSources);
    previous.presenter.SelectPrevious();
    EXPECT_EQ("b (32-bit)", previous.Selected());

    Picker missing(ThreeSources);
    // The preset is in none of the loaded sets, so it has no neighbours. Next then lands on the
    // last entry and Previous on the first, the opposite of starting with no selection.
    missing.presenter.SetSelection({"QxlWarehouse", "", 0});
    missing.presenter.SelectNext();
    EXPECT_EQ("b (32-bit)", missing.Selected());
    // Set again because the step before replaced the preset with b.
    missing.presenter.SetSelection({"QxlWarehouse", "", 0});
    missing.presenter.SelectPrevious();
    EXPECT_EQ("c (64-bit)", missing.Selected());
}

TEST(OdbcDsnPickerPresenter, WithEmptySetsNavigationChangesNothingAndCallsNoView)
{
    // Both keys exist, so loading succeeds with empty lists; this is not the case of an
    // unreachable back end.
    Picker picker({{0, {}}, {1, {}}});
    picker.presenter.SelectNext();
    picker.presenter.SelectPrevious();
    picker.presenter.SelectFirst();
    picker.presenter.SelectLast();
    picker.presenter.Complete("a");
    EXPECT_EQ("none", picker.Selected());
    EXPECT_TRUE(picker.view.calls.empty());
}

TEST(OdbcDsnPickerPresenter, CompletionSelectsTheFirstMatchAndUnknownTextKeepsTheSelection)
{
    Picker picker({{0, {{L"Sales", L""}, {L"Sample", L""}}}, {1, {{L"Sales", L""}}}});
    picker.presenter.Complete("sa");
    EXPECT_EQ("Sales (64-bit)", picker.Selected());
    picker.presenter.Complete("samp");
    EXPECT_EQ("Sample (32-bit)", picker.Selected());
    picker.presenter.Complete("nothing");
    EXPECT_EQ("Sample (32-bit)", picker.Selected());
    // Completion reports only through ShowCompletion, without a "show" call for the entry it
    // selects. The text without a match leaves no call behind.
    EXPECT_THAT(picker.view.calls,
                ElementsAre("complete sa -> Sales (64-bit) Sales (32-bit) Sample (32-bit)",
                            "complete samp -> Sample (32-bit)"));
}

TEST(OdbcDsnPickerPresenter, WithoutAViewNothingHappensAndAttachingShowsTheSelection)
{
    // Built by hand because Picker attaches a view in its constructor.
    OdbcDsnPickerModel model(ListerOf(ThreeSources));
    model.LoadDataSources();
    OdbcDsnPickerPresenter presenter(model);
    // Without a view even a preset is ignored, so the model's selection is still empty after these
    // four calls.
    presenter.SetSelection({"A", "", 0});
    presenter.SelectNext();
    presenter.Complete("c");
    presenter.RefreshLists();
    EXPECT_FALSE(model.Selection());

    // Set on the model directly, so the presenter passes it on only when the view is attached.
    model.SetSelection({"QxlWarehouse", "", 1});
    RecordingView view;
    presenter.SetView(&view);
    presenter.RefreshLists();
    EXPECT_THAT(view.calls, ElementsAre("show QxlWarehouse (64-bit)", "32:2", "64:1", "all:3"));
}
