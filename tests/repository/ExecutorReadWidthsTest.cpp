// The executors' readers take every column whole up to the width the
// repository's column may hold: each column is answered with a value of
// that full length, and a buffer bound narrower would cut it.
#include "tests/repository/ScriptedReaderTest.h"

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "repository/LoadTableReads.h"
#include "repository/ObjectLookupReads.h"
#include "repository/ScriptHeaderReads.h"
#include "repository/SessionReads.h"

namespace {

// A column's widest text in characters; Integer marks a column read as a
// 32-bit integer, NotKept a text the reader reads and does not answer.
constexpr std::size_t Integer = 0;
// The largest possible value cannot clash with a real width. It has to be tested before a string
// of that width is built.
constexpr std::size_t NotKept = static_cast<std::size_t>(-1);

using TextsRead = std::function<std::vector<std::string>(SessionRead&)>;

// `read` must return one text for each width that is neither Integer nor NotKept, in the same
// order, or the test stops at the count.
struct WidthCase {
    const char* reader;
    std::vector<std::size_t> widths;  // in select order
    TextsRead read;  // the texts read, in select order
    // Each text column is filled with a letter of its own, from this one on.
    char firstLetter = 'a';
};

// GoogleTest finds this by argument-dependent lookup and prints the reader's name in failure
// messages.
void PrintTo(const WidthCase& widthCase, std::ostream* out)
{
    *out << widthCase.reader;
}

const RepositoryNaming SqlServer {2, ""};

// Callers name `Row` explicitly, because a lambda does not let the compiler deduce it through
// `std::function`. With no row the result is empty, so `front()` is not reached and the caller's
// count check fails instead.
template <typename Row>
std::vector<std::string> OnlyRow(const SessionRows<Row>& rows,
                                 std::function<std::vector<std::string>(const Row&)> texts)
{
    // EXPECT and not ASSERT, since ASSERT can only be used in functions returning void.
    EXPECT_FALSE(rows.failure.has_value());
    EXPECT_EQ(rows.rows.size(), 1u);
    return rows.rows.empty() ? std::vector<std::string>() : texts(rows.rows.front());
}

// A new entry lists the reader's columns in select order, including those that give no text. The
// first one has 12 columns, one of them an integer, and so 11 texts filled with 'a' to 'k'.
const std::vector<WidthCase> WidthCases {
    {"ReadLoadFileSettings",
     {Integer, 1, 256, 1024, 256, 1024, 256, 1024, 256, 1024, 10, 64},
     [](SessionRead& read) {
         return OnlyRow<LoadFileSettingsRow>(ReadLoadFileSettings(read, SqlServer, 5), [](const auto& row) {
             return std::vector<std::string> {row.waitAction,       row.fileName,          row.filePath,
                                              row.fileRenameName,   row.fileRenamePath,    row.triggerName,
                                              row.triggerPath,      row.triggerRenameName, row.triggerRenamePath,
                                              row.triggerDelimiter, row.triggerPrefix};
         });
     }},
    {"ReadXmlLoadColumns",
     {64, 64, NotKept, 256},
     [](SessionRead& read) {
         // Four columns but three texts: the third column is read and left out of the answer.
         return OnlyRow<XmlLoadColumnRow>(ReadXmlLoadColumns(read, SqlServer, 5, 10), [](const auto& row) {
             return std::vector<std::string> {row.name, row.dataType, row.sourceColumn};
         });
     }},
    {"ReadOdbcLoadColumns",
     {1024, 1024, 1, 4000, 64, 64, 1},
     [](SessionRead& read) {
         return OnlyRow<OdbcLoadColumnRow>(ReadOdbcLoadColumns(read, SqlServer, 5), [](const auto& row) {
             return std::vector<std::string> {row.sourceTable, row.sourceColumn, row.transformType, row.transformCode,
                                              row.columnName,  row.dataType,     row.numericFlag};
         });
     }},
    {"ReadLoadActions",
     {4000, 4000, 4000},
     [](SessionRead& read) {
         // A failure to execute is reported apart from a failure while fetching, so it needs a
         // check of its own.
         const LoadActionRows actions = ReadLoadActions(read, SqlServer, 5);
         EXPECT_FALSE(actions.executeFailure.has_value());
         return OnlyRow<LoadActionRow>(actions.fetched, [](const auto& row) {
             return std::vector<std::string> {row.program, row.param1, row.param2};
         });
     }},
    {"ReadWorkDirectory",
     {256, 1},
     [](SessionRead& read) {
         // The connection type is a single character and is turned into a one-letter string so it
         // can be compared with the others.
         return OnlyRow<WorkDirectoryRow>(
             ReadWorkDirectory(read, SqlServer, LoadTableWorkDirectory, true, 5), [](const auto& row) {
                 return std::vector<std::string> {row.directory, std::string(1, row.connectionType)};
             });
     }},
    {"ReadScriptHeader",
     {1, 1, 1, 256, Integer, Integer, Integer, Integer, 1, Integer, 64},
     [](SessionRead& read) {
         // Starting at 'T', the six text columns get T, U, V, W, X and Y. The language type's code
         // is the fifth and so receives the X that its name depends on. Adding or removing a text
         // column before it shifts the letters, and `firstLetter` must move with them.
         ScriptHeaderRequest request;
         request.objectKey = 5;
         return OnlyRow<ScriptHeaderRow>(ReadScriptHeader(read, SqlServer, request), [](const auto& row) {
             return std::vector<std::string> {row.hostType,      row.scriptType,        row.loadType,
                                              row.workDirectory, row.languageType.code, row.languageType.name};
         });
     },
     // The language's name counts for a type letter of X only.
     'T'},
    {"ReadTaskScriptLines",
     {4000},
     [](SessionRead& read) {
         return OnlyRow<std::string>(ReadTaskScriptLines(read, SqlServer, 7, 31, 812),
                                     [](const auto& line) { return std::vector<std::string> {line}; });
     }},
    {"ReadOlapConnectionAttributes",
     {4000},
     [](SessionRead& read) {
         // A missing answer turns into a short marker text, which then fails the comparison
         // visibly.
         const auto attributes = ReadOlapConnectionAttributes(read, true, 5, *GetMetaSettings());
         return std::vector<std::string> {attributes.value_or("(none)")};
     }},
    {"ReadCubeGeneration",
     {4000, 4000},
     [](SessionRead& read) {
         // No answer at all gives one text where two are expected and fails on the count; a single
         // null column shows up as "(null)" in its own place.
         const auto generation = ReadCubeGeneration(read, 5, *GetMetaSettings());
         if (!generation)
             return std::vector<std::string> {"(none)"};
         return std::vector<std::string> {generation->method.value_or("(null)"),
                                          generation->attributes.value_or("(null)")};
     }},
};

// The row that fills each column to its width: text columns with a letter
// of their own (firstLetter, then the next ...), integer columns with 7.
qxtest::Row FullRow(const std::vector<std::size_t>& widths, char firstLetter, std::vector<std::string>& texts)
{
    qxtest::Row row;
    char letter = firstLetter;
    for (std::size_t width : widths) {
        // Integer columns add nothing to `texts` and use up no letter.
        if (width == Integer) {
            row.push_back(std::int64_t {7});
            continue;
        }
        // The column still needs a value so that the later ones keep their positions, but it is
        // not expected back.
        if (width == NotKept) {
            row.push_back(std::string("x"));
            continue;
        }
        // A letter per column also reveals two columns of equal width that were swapped, which a
        // check of lengths alone would miss.
        texts.push_back(std::string(width, letter++));
        row.push_back(texts.back());
    }
    return row;
}

// `ScriptedReaderTest` already supplies the test base, so only the parameter interface is added.
class ExecutorReadWidths : public ScriptedReaderTest, public testing::WithParamInterface<WidthCase> { };

TEST_P(ExecutorReadWidths, EveryColumnArrivesWholeAtItsFullWidth)
{
    const WidthCase& readerCase = GetParam();
    std::vector<std::string> texts;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < readerCase.widths.size(); ++i)
        names.push_back("c" + std::to_string(i + 1));
    // `FullRow` also fills `texts`, the expected values, while the answer is being scripted. The
    // made-up names serve every reader, so a column's place in the row is what counts here.
    odbc->On("").Columns(names).Rows({FullRow(readerCase.widths, readerCase.firstLetter, texts)});

    int32_t slot = 0;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    ASSERT_TRUE(meta->AcquireStatement(slot, statement));
    SessionRead read(*statement);
    const std::vector<std::string> readTexts = readerCase.read(read);
    // Must stop the test on a mismatch, because the loop below indexes both vectors by the same
    // number.
    ASSERT_EQ(readTexts.size(), texts.size());
    // Lengths come first so that a cut column is named with at most 40 of its letters; the full
    // comparison afterwards checks content and order. The number counts text columns only, not
    // select positions.
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(readTexts[i].size(), texts[i].size())
            << "text column " << i + 1 << " arrived cut: " << readTexts[i].substr(0, 40);
    EXPECT_EQ(readTexts, texts);
    meta->ReleaseStatement(slot);
}

// Reader names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Readers, ExecutorReadWidths, testing::ValuesIn(WidthCases),
                         [](const testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.reader); });

}  // namespace
