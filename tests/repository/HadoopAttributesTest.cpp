/*
 * Checks the reading of Hadoop attributes, stored as one text in which the marker [QXH] ends each
 * name and each value, and the lettered procedure types. The attribute tests script the single row
 * through `Store`, read it through `meta`, and compare the returned flag, the map and a separate
 * error text. Pairs read before a break in the text are kept even though the read reports failure.
 */
#include "repository/ProcedureType.h"
#include "tests/repository/ScriptedReaderTest.h"

#include <map>
#include <optional>

using testing::Pair;
using testing::UnorderedElementsAre;

namespace {
class HadoopAttributes : public ScriptedReaderTest {
protected:
    // Drops the earlier script first, so the new text is the only answer. Without a text no row is
    // scripted, which stands for a connection that has no attributes.
    void Store(const std::optional<std::string>& text)
    {
        odbc->Reset();
        if (text)
            odbc->On("ta_type = 'B'").Columns({"ta_text_1"}).Rows({{*text}});
    }
};
}  // namespace

TEST_F(HadoopAttributes, PairsAreReadUntilTheTextEndsOrBreaks)
{
    struct Case {
        std::optional<std::string> text;
        bool read;
        std::map<std::string, std::string> attributes;
        std::string error;
    };
    // In the second case the port lacks its closing marker, so the read fails but node1 stays. A
    // repeated name takes the later value, which may be empty, and blanks are kept. Text without
    // any marker, or a tail after the last one, fails with no error text. No row at all counts as
    // a successful read of nothing.
    const Case cases[] = {
        {"CP_VRN_Host[QXH]node1[QXH]CP_VRN_Port[QXH]9090[QXH]",
         true,
         {{"CP_VRN_Host", "node1"}, {"CP_VRN_Port", "9090"}},
         ""},
        {"CP_VRN_Host[QXH]node1[QXH]CP_VRN_Port[QXH]9090",
         false,
         {{"CP_VRN_Host", "node1"}},
         "Malformed Hadoop connection attributes; missing terminator following CP_VRN_Port'"},
        {"a[QXH]1[QXH]a[QXH][QXH]", true, {{"a", ""}}, ""},
        {" a [QXH] 1 [QXH]", true, {{" a ", " 1 "}}, ""},
        {"no markers at all", false, {}, ""},
        {"a[QXH]1[QXH]tail", false, {{"a", "1"}}, ""},
        {"", false, {}, "Empty Hadoop connection attributes"},
        {std::nullopt, true, {}, ""},
    };
    for (const auto& c : cases) {
        // An earlier failure's text must not outlive the next read.
        Store("");
        std::map<std::string, std::string> earlier;
        // Reading an empty text fails and leaves an error behind, which the cases expecting ""
        // then show to be cleared.
        meta->GetHadoopAttributes(9, earlier);
        Store(c.text);
        std::map<std::string, std::string> attributes;
        EXPECT_EQ(meta->GetHadoopAttributes(9, attributes), c.read) << c.text.value_or("(no row)");
        EXPECT_EQ(attributes, c.attributes) << c.text.value_or("(no row)");
        // With no row only the flag and the map are checked, not the error text.
        if (c.text) {
            EXPECT_EQ(meta->GetHadoopAttributeError(), c.error) << *c.text;
        }
    }
    EXPECT_EQ(OnlyStatementWith("qx_table_attributes"),
              "SELECT ta_text_1 FROM dbo.qx_table_attributes WHERE ta_obj_key = 9 AND ta_type = 'B';");
}

TEST_F(HadoopAttributes, AFailedQueryGivesTheRepositoryErrorAndSettingsKeepTheirPresets)
{
    odbc->On("ta_type = 'B'").Fails("42S02", "no such table");
    std::map<std::string, std::string> attributes;
    EXPECT_FALSE(meta->GetHadoopAttributes(9, attributes));
    EXPECT_FALSE(meta->GetHadoopAttributeError().empty());
    // When the query itself fails, the attribute error is the repository's own error text.
    EXPECT_EQ(meta->GetHadoopAttributeError(), meta->LastErrorText());

    // Names are exact: another letter case is another attribute.
    Store("cp_vrn_host[QXH]lower[QXH]CP_VRN_Context[QXH]ctx[QXH]CP_VRN_SqoopBaseTargetDir[QXH]/d[QXH]tail");
    // The stored text ends in a broken tail, so the call returns false, yet context and directory
    // are already replaced. Host and port keep their presets because no name matches them exactly.
    VrnConnectionSettings settings {"preset", "1", "vrn", ""};
    EXPECT_FALSE(meta->GetVrnConnectionSettings(9, settings));
    EXPECT_EQ(settings.host, "preset");
    EXPECT_EQ(settings.port, "1");
    EXPECT_EQ(settings.context, "ctx");
    EXPECT_EQ(settings.sqoopBaseTargetDir, "/d");
}

TEST(ProcedureTypes, LettersHaveCodesAndTextsAreJudgedByTheirFirstLetter)
{
    // Only capital letters have codes; 'b' gives none although 'B' gives 0.
    const std::pair<char, std::optional<int32_t>> codes[] = {
        {'B', 0}, {'T', 1}, {'F', 2}, {'M', 3}, {'P', 4}, {'b', std::nullopt}, {'X', std::nullopt},
    };
    for (const auto& [letter, code] : codes)
        EXPECT_EQ(ParseProcedureType(letter), code) << letter;
    // The text checks look at the first letter alone, so "M1" is a macro, and an empty text must
    // be handled without one.
    EXPECT_TRUE(IsBlockProcedureType("Block"));
    EXPECT_FALSE(IsBlockProcedureType("block"));
    EXPECT_FALSE(IsBlockProcedureType(""));
    EXPECT_TRUE(IsTeradataBteqProcedureType("T"));
    EXPECT_TRUE(IsMacroProcedureType("M1"));
    EXPECT_FALSE(IsMacroProcedureType("P"));
}
