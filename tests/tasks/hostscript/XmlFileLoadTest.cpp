// XML file loads: the scan of the data file on real files, the INSERT texts
// of each repository, and the load over the scripted repository.

#include <cstdio>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/Format.h"
#include "tasks/hostscript/XmlFileLoad.h"
#include "tasks/hostscript/XmlRowReader.h"
#include "tests/fixtures/PlantedFifo.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace {

using qxtest::Null;
using qxtest::StatementsWith;
using testing::ElementsAre;

// Checks the XML load in three layers. ScanText drives XmlRowReader over a temporary file,
// prologue first and then row by row, and gathers what it finds in a Scan. BuildXmlInsert is
// tested on single row texts, without a database. The fixture then runs RunXmlFileLoad on a real
// file with the scripted repository answering the column query, and judges it by the statements
// sent, the log rows and the status and message left in task.exchange.
struct Scan {
    XmlRowReader::Prologue prologue = XmlRowReader::Prologue::NoRootElement;
    std::string rowName;
    std::vector<std::string> rows;
    bool broken = false;
};

Scan ScanText(const std::string& text)
{
    std::FILE* file = std::tmpfile();
    // fputs stops at the first NUL, so texts given here cannot hold one; the NUL case below writes
    // its file with an explicit length instead.
    std::fputs(text.c_str(), file);
    std::rewind(file);
    Scan scan;
    XmlRowReader reader(file);
    scan.prologue = reader.ReadPrologue();
    scan.rowName = reader.RowName();
    std::string row;
    // The prologue is tested first, so NextRow is not called when no row element was found. End
    // leaves the loop through the condition, while Broken leaves it through the break and keeps
    // the rows read before it.
    for (XmlRowReader::Row found;
         scan.prologue == XmlRowReader::Prologue::Found && (found = reader.NextRow(row)) != XmlRowReader::Row::End;) {
        if (found == XmlRowReader::Row::Broken) {
            scan.broken = true;
            break;
        }
        scan.rows.push_back(row);
    }
    std::fclose(file);
    return scan;
}

TEST(XmlRowReader, ShapesOfTheFile)
{
    using P = XmlRowReader::Prologue;
    // The oversized row has 6 + 7,990 + 8 = 8,004 characters and is broken although it is well
    // formed. A file cut just before the last ">" still gives its row, without that character, and
    // does not count as broken.
    const struct {
        const char* name;
        std::string text;
        P prologue;
        std::vector<std::string> rows;
        bool broken;
    } cases[] = {
        {"declaration, comment and root",
         "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<sales>\n <row><id>1</id></row>\n <row><id>2</id></row>\n"
         "</sales>\n",
         P::Found,
         {"<row><id>1</id></row>", "<row><id>2</id></row>"},
         false},
        {"inline schema before the rows",
         "<root><Schema name=\"s\"><ElementType name=\"row\"/></Schema>\n<!-- rows --><row><a>x</a></row></root>",
         P::Found,
         {"<row><a>x</a></row>"},
         false},
        {"row elements with attributes",
         "<data>\n<rec id=\"1\" kind=\"a\"><v>1</v></rec></data>",
         P::Found,
         {"<rec id=\"1\" kind=\"a\"><v>1</v></rec>"},
         false},
        {"comments between rows",
         "<d><r><v>1</v></r><!-- gap --> <r><v>2</v></r></d>",
         P::Found,
         {"<r><v>1</v></r>", "<r><v>2</v></r>"},
         false},
        {"elements that only begin with the row name",
         "<d><row><rowid>1</rowid></row><rows/></d>",
         P::Found,
         {"<row><rowid>1</rowid></row>"},
         false},
        {"empty root", "<d></d>", P::Found, {}, false},
        {"empty file", "", P::NoRootElement, {}, false},
        {"declaration only", "<?xml version=\"1.0\"?>", P::NoRootElement, {}, false},
        {"comment without end", "<!-- never closed", P::NoRootElement, {}, false},
        {"text after the root", "<d>just text</d>", P::NoRowElement, {}, false},
        {"inline schema without end", "<d><Schema a=\"b\"><x/></d>", P::NoRowElement, {}, false},
        {"row without end tag", "<d><r><v>1</v></r><r><v>2</v></d>", P::Found, {"<r><v>1</v></r>"}, true},
        {"row of 8,000 characters", "<d><r><v>" + std::string(7990, 'x') + "</v></r></d>", P::Found, {}, true},
        {"comment without end between rows", "<d><r><v>1</v></r><!-- open", P::Found, {"<r><v>1</v></r>"}, true},
        {"file cut after an end tag", "<d><r><v>1</v></r", P::Found, {"<r><v>1</v></r"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Scan scan = ScanText(c.text);
        EXPECT_EQ(scan.prologue, c.prologue);
        EXPECT_EQ(scan.rows, c.rows);
        EXPECT_EQ(scan.broken, c.broken);
    }
}

TEST(XmlRowReader, LargeFileIsReadInPiecesWithoutLosingARow)
{
    std::string text = "<?xml version=\"1.0\"?>\n<rows>\n";
    const int count = 4000;
    // The name length runs from 0 to 96 and starts again, so rows begin and end at constantly
    // changing distances from the edges of the pieces read.
    for (int i = 0; i < count; ++i)
        text += Format("  <row><id>%d</id><name>%s</name></row>\n", i, std::string(i % 97, 'n').c_str());
    text += "</rows>\n";
    ASSERT_GT(text.size(), 220000u);
    const Scan scan = ScanText(text);
    // This has to be an ASSERT: the loop below indexes scan.rows up to count and would run past
    // the end if rows were lost.
    ASSERT_EQ(scan.rows.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(scan.rows[i], Format("<row><id>%d</id><name>%s</name></row>", i, std::string(i % 97, 'n').c_str()));
    EXPECT_FALSE(scan.broken);
}

TEST(XmlInsert, ValuesOfEachRepository)
{
    // Each column is its name, its type and the element it is read from. Two columns read the same
    // element, so one row shows how date and datetime differ.
    const std::vector<XmlLoadColumn> columns = {
        {"id", "int", "ID"}, {"loaded", "date", "When"}, {"stamp", "datetime", "When"}, {"note", "varchar", "Note"}};
    const std::string row = "<r><ID>7</ID><When>2021-03-17T05:30:22</When><Note>O'Brien</Note></r>";
    // Repository 5 converts only the date column. The text is reduced to the digits its mask
    // names, so 05:30:22 becomes 0530 and the seconds are lost.
    EXPECT_EQ(BuildXmlInsert("sales", columns, row, 5),
              "Insert into sales (id, loaded, stamp, note) values ('7', to_date('202103170530','YYYYMMDDHH24MI'), "
              "'2021-03-17T05:30:22', 'O''Brien')");
    // Repository 2 converts only the datetime column; style 126 is the ISO form with a "T" between
    // date and time. The table name may carry a schema.
    EXPECT_EQ(BuildXmlInsert("s.sales", columns, row, 2),
              "Insert into s.sales (id, loaded, stamp, note) values ('7', '2021-03-17T05:30:22', "
              "convert(datetime,'2021-03-17T05:30:22',126), 'O''Brien')");
    // Repository 3 takes both columns as plain literals. The quote in O'Brien is doubled for all
    // three.
    EXPECT_EQ(BuildXmlInsert("sales", columns, row, 3),
              "Insert into sales (id, loaded, stamp, note) values ('7', '2021-03-17T05:30:22', '2021-03-17T05:30:22', "
              "'O''Brien')");
    // A missing element is NULL.
    EXPECT_EQ(BuildXmlInsert("t", {{"a", "x", "A"}, {"b", "x", "B"}}, "<r><B>2</B></r>", 2),
              "Insert into t (a, b) values (NULL, '2')");
    // Values that cannot be read spoil the row.
    const std::pair<std::string, std::int32_t> unreadable[] = {
        {"<r><When>2021-03-17</When></r>", 5},
        {"<r><When>2021-03-17T0a:30:22</When></r>", 5},
        {"<r><Note>open", 2},
        {"<r><Note>" + std::string(4000, 'x') + "</Note></r>", 2},
    };
    // Each text holds one element, and missing ones would just be NULL, so it is that element that
    // makes the result empty: no time, a non-digit in the hour, no end tag, or 4,000 characters.
    for (const auto& [text, repository] : unreadable)
        EXPECT_FALSE(BuildXmlInsert("t", columns, text, repository)) << text.substr(0, 40);
}

// Sets up a load that succeeds once a test has written its rows with Data. Members are initialised
// in the order of their declaration, so the scripted back end is in place before the harness is
// built.
class XmlFileLoadTest : public testing::Test {
protected:
    XmlFileLoadTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 2)
    {
        task.context.header.loadKey = 31;
        // The blanks at the end are deliberate: the statements and messages expected below name
        // the table as "sales" without them.
        task.current.taskName = "sales  ";
        task.context.loadFile.filePath = folder.Path();
        task.context.loadFile.fileName = "sales.xml";
        // The values stand in the order of the SELECT: column, type, transform code, source
        // element. The code "upper" does not change what is inserted: a Note of "a" arrives as
        // 'a'.
        odbc.On("from qx_load_col where lc_obj_key = 31")
            .Rows({{"id", "int", Null, "ID"}, {"note", "varchar", "upper", "Note"}});
    }

    // The text before the rows is 24 bytes long, which fixes the byte offsets that error rows
    // report.
    void Data(const std::string& rows) { folder.Write("sales.xml", "<?xml version=\"1.0\"?><s>" + rows + "</s>"); }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
    TempFolder folder;
};

TEST_F(XmlFileLoadTest, EveryRowIsInsertedOnTheRepositoryConnection)
{
    Data("<r><ID>1</ID><Note>a</Note></r><r><ID>2</ID></r>");
    ASSERT_TRUE(RunXmlFileLoad(task.context));
    EXPECT_THAT(StatementsWith(odbc, "qx_load_col"),
                ElementsAre("Select lc_col_name, lc_data_type, lc_transform_code, lc_src_column  from qx_load_col "
                            "where lc_obj_key = 31 order by lc_order;"));
    EXPECT_THAT(StatementsWith(odbc, "Insert"),
                ElementsAre("Insert into sales (id, note) values ('1', 'a')",
                            "Insert into sales (id, note) values ('2', NULL)"));
    EXPECT_EQ(task.exchange.status, 1);
    EXPECT_EQ(task.exchange.message,
              "Xml load complete, 2 rows have been loaded into sales from " + folder / "sales.xml");
}

TEST_F(XmlFileLoadTest, FailedRowsMakeAWarningOrAFailure)
{
    Data("<r><ID>1</ID></r><r><ID>2</ID></r>");
    // Only the second row's statement contains this text, so one row is loaded and one fails,
    // which makes a warning (-1) and not a failure.
    odbc.On("values ('2'").Fails("23505", "duplicate key");
    ASSERT_TRUE(RunXmlFileLoad(task.context));
    EXPECT_EQ(task.exchange.status, -1);
    EXPECT_EQ(task.exchange.message,
              "Xml load complete, 1 rows have been loaded into sales from " + folder / "sales.xml" + ", 1 rows failed");
    EXPECT_TRUE(task.Logged("2 99/0 Failed insert into Xml load table sales,23505,duplicate key"));

    odbc.On("Insert into").Fails("42S02", "no table");
    // With every insert refused the status is -2, yet the call still returns true: false is kept
    // for loads that cannot start.
    ASSERT_TRUE(RunXmlFileLoad(task.context));
    EXPECT_EQ(task.exchange.status, -2);
}

TEST_F(XmlFileLoadTest, UnreadableRowStopsTheLoad)
{
    // The second row has its end tag, so the scan finds it, but its ID is not closed. Unlike an
    // insert refused by the database, this ends the load, and the third row is not tried.
    Data("<r><ID>1</ID></r><r><ID>2</r><r><ID>3</ID></r>");
    ASSERT_TRUE(RunXmlFileLoad(task.context));
    EXPECT_EQ(StatementsWith(odbc, "Insert into").size(), 1u);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, "Unable to parse the row data. Failed ");
    // Byte 41 is where the second row starts, counted from 0: 24 bytes before the rows plus 17 for
    // the first row.
    EXPECT_THAT(
        qxtest::LogRows(odbc, "QxWrkError"),
        ElementsAre("I Row 2 of " + folder / "sales.xml" + ", at byte 41, cannot be loaded: a value cannot be read"));
}

TEST_F(XmlFileLoadTest, RowsAfterAGapOfAnyLengthAreLoaded)
{
    // Each gap is many times the reader's window.
    const std::string mb(1 << 20, 'x');
    // The row with ID 9 inside the comment must not be loaded, so skipping a comment has to work
    // even when its end lies megabytes away.
    const struct {
        const char* name;
        std::string gap;
    } cases[] = {
        {"text between rows", mb + mb + mb},
        {"white space", std::string(3 << 20, ' ')},
        {"a comment that holds a row", "<!-- " + mb + mb + "<r><ID>9</ID></r>" + mb + " -->"},
        {"other elements", "<other>" + mb + "</other><other>" + mb + "</other>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Statements of the previous case would otherwise be counted again. The reset also drops
        // the answer to the column query, so it is scripted anew before the load.
        odbc.Reset();
        odbc.On("from qx_load_col where lc_obj_key = 31")
            .Rows({{"id", "int", Null, "ID"}, {"note", "varchar", "upper", "Note"}});
        // The third row follows closely after the second, which shows that the scan goes on
        // normally once the gap is behind it.
        Data("<r><ID>1</ID></r>" + c.gap + "<r><ID>2</ID></r>\n<r><ID>3</ID></r>");
        ASSERT_TRUE(RunXmlFileLoad(task.context));
        EXPECT_THAT(StatementsWith(odbc, "Insert"),
                    ElementsAre("Insert into sales (id, note) values ('1', NULL)",
                                "Insert into sales (id, note) values ('2', NULL)",
                                "Insert into sales (id, note) values ('3', NULL)"));
        EXPECT_EQ(task.exchange.status, 1);
        EXPECT_EQ(task.exchange.message,
                  "Xml load complete, 3 rows have been loaded into sales from " + folder / "sales.xml");
    }
}

TEST_F(XmlFileLoadTest, RowWithANulByteStopsTheLoadAndSaysWhere)
{
    const std::string before = "<?xml version=\"1.0\"?><s><r><ID>1</ID></r>\n";
    // The length of 40 is needed because a plain C string would end at the NUL. It counts 19 bytes
    // for the row with the NUL and its line break, 17 for the last row and 4 for the end tag.
    folder.Write("sales.xml", before + std::string("<r><ID>2\0</ID></r>\n<r><ID>3</ID></r></s>", 40));
    ASSERT_TRUE(RunXmlFileLoad(task.context));
    // The first row was already sent when the NUL was found, and the last row is not tried.
    EXPECT_THAT(StatementsWith(odbc, "Insert"), ElementsAre("Insert into sales (id, note) values ('1', NULL)"));
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, "Unable to parse the row data. Failed ");
    EXPECT_THAT(qxtest::LogRows(odbc, "QxWrkError"),
                ElementsAre(Format("I Row 2 of %s, at byte %zu, cannot be loaded: the row holds a NUL byte",
                                   (folder / "sales.xml").c_str(), before.size())));
}

TEST_F(XmlFileLoadTest, ValuesThatAreNotUtf8AreCountedInAnAuditRow)
{
    // Values are counted, not rows or bytes: one in the first row, none in the second and two in
    // the third make 3. The status stays 1, as the rows are still loaded.
    Data("<r><ID>1</ID><Note>caf\xe9</Note></r><r><ID>2</ID><Note>ok</Note></r><r><ID>\xff</ID><Note>\xc3</Note></r>");
    ASSERT_TRUE(RunXmlFileLoad(task.context));
    EXPECT_EQ(StatementsWith(odbc, "Insert").size(), 3u);
    EXPECT_EQ(task.exchange.status, 1);
    EXPECT_THAT(qxtest::LogRows(odbc, "QxWrkAudit"),
                ElementsAre("W 3 values of " + folder / "sales.xml" +
                            " are not UTF-8 text: their invalid bytes were loaded as U+FFFD"));
}

TEST_F(XmlFileLoadTest, LoadsThatCannotStart)
{
    // Each arrange step spoils one thing in a load that would otherwise start. An answer scripted
    // there must win over the fixture's, since both match the column query.
    const struct {
        const char* name;
        std::function<void(qxtest::ScriptedOdbcBackEnd&, qxtest::ScriptTaskHarness&)> arrange;
        std::string message;
    } cases[] = {
        {"no columns", [](auto& o, auto&) { o.On("qx_load_col where lc_obj_key = 31 order by").Rows({}); },
         "Load table data not found. Failed "},
        {"column query fails",
         [](auto& o, auto&) { o.On("qx_load_col where lc_obj_key = 31 order by").Fails("42S02", "gone"); },
         "Could not find load table in qx_load_col. Failed "},
        {"no data file", [](auto&, auto& t) { t.context.loadFile.fileName = "other.xml"; },
         "Xml File " + folder / "other.xml" + " could not be opened"},
        {"a FIFO for a data file, which nobody writes",
         [this](auto&, auto& t) {
             // Opening a FIFO for reading normally blocks until a writer comes, so the load has to
             // turn it down without waiting.
             qxtest::PlantFifo(folder / "planted.xml");
             t.context.loadFile.fileName = "planted.xml";
         },
         "Xml File " + folder / "planted.xml" + " could not be opened"},
        {"empty data file", [this](auto&, auto&) { folder.Write("sales.xml", ""); },
         "Unable to find the root element. Failed "},
        {"no row element", [this](auto&, auto&) { folder.Write("sales.xml", "<s>text</s>"); },
         "Unable to find the row elements. Failed "},
        {"a column name that is no name",
         [](auto& o, auto&) {
             // Column and table names become part of the INSERT text itself, so one that is not a
             // plain name must stop the load before any statement is built.
             o.On("qx_load_col where lc_obj_key = 31 order by").Rows({{"id) values (1); --", "int", Null, "ID"}});
         },
         "The XML load column name id) values (1); -- is not a plain SQL name. Failed "},
        {"a table name that is no name", [](auto&, auto& t) { t.current.taskName = "sales; drop"; },
         "The XML load table name sales; drop is not a plain SQL name. Failed "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the file, table name and file name are put back before
        // arrange changes them; the other way round would undo the case.
        Data("<r><ID>1</ID></r>");
        task.current.taskName = "sales";
        task.context.loadFile.fileName = "sales.xml";
        c.arrange(odbc, task);
        // The time limit turns a load that hangs on the FIFO into a failed test.
        qxtest::ReturnsWithin(folder / "planted.xml", [this] { EXPECT_FALSE(RunXmlFileLoad(task.context)); });
        EXPECT_EQ(task.exchange.status, -2);
        EXPECT_EQ(task.exchange.message, c.message);
        EXPECT_TRUE(StatementsWith(odbc, "Insert into").empty());
        // Removes the failing or empty answers of this case and scripts the good column list again
        // for the next one.
        odbc.Reset();
        odbc.On("from qx_load_col where lc_obj_key = 31")
            .Rows({{"id", "int", Null, "ID"}, {"note", "varchar", "upper", "Note"}});
    }
}

TEST(XmlLoadNames, PlainSqlNames)
{
    // The second argument says whether dots may separate parts of the name. Letters outside ASCII
    // pass as their UTF-8 bytes.
    EXPECT_TRUE(IsPlainSqlName("sales_2024$#@", false));
    EXPECT_TRUE(IsPlainSqlName("verk\xc3\xa4ufe", false));
    EXPECT_TRUE(IsPlainSqlName("db.dbo", true));
    EXPECT_FALSE(IsPlainSqlName("db.dbo", false));
    // Dots are allowed here, so each name is refused for its own character, or for being empty.
    for (const char* name : {"", "a b", "a'b", "a\"b", "a;b", "a-b", "a(b", "a,b"})
        EXPECT_FALSE(IsPlainSqlName(name, true)) << name;
}

}  // namespace
