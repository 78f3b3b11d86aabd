// Parameter values written into SQL text, per database and per place their
// token stands in: every value either stands as its own bytes in the
// statement as its database reads it, or is refused naming the parameter.
// The statements written go to the grammar check in their database's dialect.

#include "common/SqlValueContext.h"
#include "common/DatabaseTypes.h"
#include "tests/common/ValueTemplate.h"
#include "tests/fixtures/SqlCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A connection as the value writer sees it: a type, and the answer its session would give if
// asked. The name serves only to label a failing case.
struct Database {
    const char* name;
    std::int32_t type;
    // What the session answers to SHOW standard_conforming_strings.
    StandardStrings reported;
};

// On SQL Server, Oracle, DB2 and Teradata the cases expect a backslash in a plain literal to be an
// ordinary character, so only the quote is doubled; SQL Server's exception is a backslash right
// before a line end.
const Database SqlServer {"SQL Server", DatabaseType::SqlServer, StandardStrings::NotReported};
const Database Oracle {"Oracle", DatabaseType::Oracle, StandardStrings::NotReported};
const Database Db2 {"DB2", DatabaseType::Db2, StandardStrings::NotReported};
const Database Teradata {"Teradata", DatabaseType::Teradata, StandardStrings::NotReported};
const Database Hive {"Hive", DatabaseType::Hive, StandardStrings::NotReported};
const Database Greenplum {"Greenplum", DatabaseType::Greenplum, StandardStrings::On};
// The same type with the opposite answer. A value with a backslash is refused in a plain literal
// but taken in E'...', where a backslash is an escape whatever the setting says.
const Database GreenplumOff {"Greenplum, standard_conforming_strings off", DatabaseType::Greenplum,
                             StandardStrings::Off};
// No answer is treated as not on: a backslash in a plain literal is refused instead of being
// written on a guess.
const Database ParAccelSilent {"ParAccel reporting nothing", DatabaseType::ParAccel, StandardStrings::NotReported};
// The report alone brings the PostgreSQL reading to a connection of another type: E'...' and
// $$...$$ are then read as such, while the same $$...$$ on Other below is refused for it's.
const Database OtherPostgreSql {"Other reporting standard_conforming_strings on", DatabaseType::Other,
                                StandardStrings::On};
// Neither the type nor the session tells how a literal reads here. A quote can still be doubled
// after plain text, but a backslash in a value is refused.
const Database Other {"Other reporting nothing", DatabaseType::Other, StandardStrings::NotReported};
const Database Custom {"Custom reporting nothing", DatabaseType::Custom, StandardStrings::NotReported};

// The statement with "@V@" where the token of parameter "v" stood, written
// as the statement substitution writes it.
std::string WriteStatement(const Database& database, const std::string& text, const std::string& value)
{
    // The context gets a function and not the answer, so the session can be asked only on need.
    // The lambda holds the database by reference, which is sound because the context ends with
    // this function.
    SqlValueContext context({database.type, [&database] { return database.reported; }});
    return SubstituteTemplate(context, text, value, "v");
}

// One statement and value with the outcome expected. The cases are filled by position, so the
// order of the fields matters: a case that is taken but sets the last flag has to write "" for the
// reason first.
struct Case {
    // A reference, so it has to name an object that outlives the case; the constants above do.
    const Database& database;
    std::string statement;
    std::string value;
    // nullptr: refused, with `reason` in the message.
    const char* written;
    // The empty default is found in every message, so a refused case that gives no reason checks
    // only that the message opens with the parameter's name.
    const char* reason = "";
    // A form the grammar check's grammar lacks; its database's documentation
    // was checked instead.
    bool outsideTheGrammar = false;
};

// A case ends in one of three ways: refused, with the message checked; taken although a refusal
// was expected; or taken and compared. Only the last goes on to the grammar check. Another kind of
// exception is not caught and fails the test.
void Check(const Case& c)
{
    // The cases fail on the same few lines, so the trace is what tells which one it was.
    SCOPED_TRACE(std::string(c.database.name) + ": " + c.statement + " <- " + c.value);
    std::string written;
    try {
        written = WriteStatement(c.database, c.statement, c.value);
    } catch (const SubstitutedValueRefused& refusal) {
        const std::string message = refusal.what();
        EXPECT_EQ(c.written, nullptr) << "refused: " << message;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix. The "v" is the name WriteStatement passes.
        EXPECT_EQ(message.rfind("The value of parameter \"v\" ", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        return;
    }
    // Has to come before the comparison below: comparing a std::string with a null character
    // pointer is undefined.
    if (c.written == nullptr) {
        ADD_FAILURE() << "taken: " << written;
        return;
    }
    EXPECT_EQ(written, c.written);
    // A mismatch above does not stop the function, so a statement that differs from the expected
    // text is handed on as well.
    if (!c.outsideTheGrammar)
        qxtest::CaptureSql(c.database.type, written);
}

// A failed expectation does not end the loop, so one run shows every case that is wrong.
void CheckEach(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        Check(c);
}

// The refusal for a bare token in a value's place goes on from these same words, so this fragment
// matches it too. Cases that must tell the two apart give the longer text.
constexpr const char* Unquoted = "cannot stand unquoted in the statement";
// Stops at "would", so that it holds whichever effect of the joined text the message goes on to
// name.
constexpr const char* Joins = "cannot stand where its token stands: it would";
constexpr const char* Unsure = "which the scheduler cannot read for certain on this database";

// The delimiter decides how a value is written: ', " and ] are doubled within their own kind. A
// q-quoted literal has no escape, so a value that completes the closing delimiter and its quote
// can only be refused.
TEST(SqlValueContext, QuotedLiteralsAndNamesTakeAnyValueAsItsDatabaseReadsThem)
{
    // A value is judged together with the text on both sides. In q'[a]@V@ b]' the value '
    // completes the ]' begun before it, and in q'[a]@V@']' even an empty value lets ] meet the
    // quote after it. In the same way a backslash and a line end count as a pair when one is in
    // the statement and the other in the value.
    CheckEach({
        {SqlServer, "SELECT * FROM t WHERE d = '@V@'", "x' OR '1'='1", "SELECT * FROM t WHERE d = 'x'' OR ''1''=''1'"},
        {SqlServer, "SELECT * FROM t WHERE d = 'it''s @V@'", "a'b", "SELECT * FROM t WHERE d = 'it''s a''b'"},
        {SqlServer, "SELECT * FROM t WHERE p = N'@V@'", "C:\\data\\", "SELECT * FROM t WHERE p = N'C:\\data\\'"},
        {SqlServer, "SELECT \"@V@\" FROM t", "a\"b", "SELECT \"a\"\"b\" FROM t"},
        {SqlServer, "SELECT [@V@] FROM t", "a]b", "SELECT [a]]b] FROM t"},
        // SQL Server drops a backslash and the line end after it from a string.
        {SqlServer, "SELECT * FROM t WHERE p = '@V@'", "a\\\r\nb", nullptr, "drops a backslash"},
        {SqlServer, "SELECT * FROM t WHERE p = 'x\\@V@'", "\nb", nullptr, "drops a backslash"},
        {SqlServer, "SELECT * FROM t WHERE p = '@V@\n'", "a\\", nullptr, "drops a backslash"},
        {Oracle, "SELECT * FROM t WHERE d = '@V@'", "x\\' OR 1=1 --", "SELECT * FROM t WHERE d = 'x\\'' OR 1=1 --'"},
        {Oracle, "SELECT * FROM t WHERE d = q'[@V@]'", "it's", "SELECT * FROM t WHERE d = q'[it's]'", "", true},
        {Oracle, "SELECT * FROM t WHERE d = Nq'{@V@}'", "{a}'", nullptr, "closing delimiter }"},
        {Oracle, "SELECT * FROM t WHERE d = q'[@V@]'", "x]' OR 1=1 --", nullptr, "closing delimiter ]"},
        {Oracle, "SELECT * FROM t WHERE d = q'[a]@V@ b]'", "'", nullptr, "would end the quoted text"},
        {Oracle, "SELECT * FROM t WHERE d = q'[a]@V@']'", "", nullptr, "would end the quoted text"},
        {Db2, "SELECT * FROM t WHERE d = '@V@'", "a\\' OR 1=1 --", "SELECT * FROM t WHERE d = 'a\\'' OR 1=1 --'"},
        {Db2, "SELECT \"@V@\" FROM t", "a\"\\", "SELECT \"a\"\"\\\" FROM t"},
        {Teradata, "SELECT * FROM t WHERE p = '@V@'", "C:\\x\\", "SELECT * FROM t WHERE p = 'C:\\x\\'"},
        {Greenplum, "SELECT * FROM t WHERE d = '@V@'", "x\\' OR 1=1 --", "SELECT * FROM t WHERE d = 'x\\'' OR 1=1 --'"},
        {Greenplum, "SELECT * FROM t WHERE d = E'@V@'", "x\\' OR 1=1 --",
         "SELECT * FROM t WHERE d = E'x\\\\'' OR 1=1 --'"},
        {Greenplum, "SELECT * FROM t WHERE d = e'a\\t@V@'", "\\b", "SELECT * FROM t WHERE d = e'a\\t\\\\b'"},
        {Greenplum, "SELECT * FROM t WHERE d = E'a\\@V@'", "b", nullptr, "right after a backslash"},
        {Greenplum, "SELECT \"@V@\" FROM t", "a\\\"b", "SELECT \"a\\\"\"b\" FROM t"},
        {GreenplumOff, "SELECT * FROM t WHERE d = '@V@'", "it's", "SELECT * FROM t WHERE d = 'it''s'"},
        {GreenplumOff, "SELECT * FROM t WHERE d = '@V@'", "x\\' OR 1=1 --", nullptr,
         "reports standard_conforming_strings off"},
        {GreenplumOff, "SELECT * FROM t WHERE d = E'@V@'", "x\\", "SELECT * FROM t WHERE d = E'x\\\\'"},
        {ParAccelSilent, "SELECT * FROM t WHERE d = '@V@'", "x\\", nullptr,
         "does not report standard_conforming_strings on"},
        {OtherPostgreSql, "SELECT * FROM t WHERE d = E'@V@'", "a\\b", "SELECT * FROM t WHERE d = E'a\\\\b'"},
        {Other, "SELECT * FROM t WHERE d = '@V@'", "it's", "SELECT * FROM t WHERE d = 'it''s'"},
        {Other, "SELECT * FROM t WHERE d = '@V@'", "a\\b", nullptr, "how this database reads a backslash"},
        {Custom, "SELECT \"@V@\" FROM t", "a\\", nullptr, "how this database reads a backslash"},
        {Hive, "SELECT * FROM t WHERE d = '@V@'", "it's \\ x", "SELECT * FROM t WHERE d = 'it\\'s \\\\ x'"},
        {Hive, "SELECT * FROM t WHERE d = \"@V@\"", "a\"b", "SELECT * FROM t WHERE d = \"a\\\"b\""},
        {Hive, "SELECT `@V@` FROM t", "a`b", "SELECT `a``b` FROM t"},
    });
}

// Nothing can be escaped within a dollar quote, so a value there with a $ is refused: a$t in
// $t$...$t$ would give a$t$t$ and close the text early.
TEST(SqlValueContext, DollarQuotesAndUnicodeLiteralsTakeOnlyValuesThatCannotEndOrChangeThem)
{
    // A $ in the statement may pair with the value. In $a$ x$@V@$ y $a$ the value a builds the
    // closing $a$, while b builds $b$, which ends nothing; an empty value turns x$ and $ into $$.
    // In U&'...' the escape character is what matters: with UESCAPE ':' the value 12:00 is refused
    // and 12-00 stands, also when a comment parts the clause from the literal.
    CheckEach({
        {Greenplum, "SELECT $$@V@$$", "it's \\ x", "SELECT $$it's \\ x$$"},
        {GreenplumOff, "SELECT $t$@V@$t$", "it's \\", "SELECT $t$it's \\$t$"},
        {Greenplum, "SELECT $$@V@$$", "x$$ OR 1=1 --", nullptr, "it holds a $"},
        {Greenplum, "SELECT $t$@V@$t$", "a$t", nullptr, "it holds a $"},
        // With the text around it, the value would close the dollar quote.
        {Greenplum, "SELECT $a$ x$@V@$ y $a$", "a", nullptr, "start or end a dollar-quoted string"},
        {Greenplum, "SELECT $a$ x$@V@$ y $a$", "b", "SELECT $a$ x$b$ y $a$"},
        {Greenplum, "SELECT $$ x$@V@$ y $$", "", nullptr, "start or end a dollar-quoted string"},
        {Greenplum, "SELECT $@V@$ x $v$", "v", nullptr, "start or end a dollar-quoted string"},
        {Greenplum, "SELECT a$b$ FROM t WHERE d = '@V@'", "it's", "SELECT a$b$ FROM t WHERE d = 'it''s'"},
        // A reference token is no dollar quote: a name stands there in the end.
        {Greenplum, "SELECT $INDEXSPACE$ || '@V@' || $INDEXSPACE$", "$INDEXSPACE$; DELETE FROM t; --", nullptr,
         "it holds a $"},
        {Custom, "DELETE FROM $OBJECT$ WHERE d = '@V@'", "it's", nullptr, Unsure},
        {Other, "SELECT $$@V@$$", "it's", nullptr, "a $ sign"},
        {OtherPostgreSql, "SELECT $$@V@$$", "it's", "SELECT $$it's$$"},
        {Greenplum, "SELECT B'@V@'", "0101", "SELECT B'0101'"},
        {Greenplum, "SELECT B'@V@'", "1' OR '1'='1", nullptr, "B'...' or X'...'"},
        {Greenplum, "SELECT U&'@V@'", "d-a_t.a", "SELECT U&'d-a_t.a'"},
        {Greenplum, "SELECT U&'@V@'", "d\\0061t", nullptr, "U&'...'"},
        {Greenplum, "SELECT U&'@V@' UESCAPE ':'", "12:00", nullptr, "UESCAPE clause"},
        {Greenplum, "SELECT U&'@V@'\n-- note\nUESCAPE ':'", "12:00", nullptr, "UESCAPE clause"},
        {Greenplum, "SELECT U&'@V@' UESCAPE ':'", "12-00", "SELECT U&'12-00' UESCAPE ':'"},
        {Teradata, "SELECT U&'@V@' UESCAPE '%'", "10%0041", nullptr, "UESCAPE clause"},
    });
}

// Without quotes only the shape of the value protects the statement: signed numbers, names with
// dots, and lists of them with blanks after a comma only. So "1,2, 3" stands while "1 ,2" and
// "1,,2" do not. A date is refused as well, since 2024-01-01 would be read as a subtraction that
// gives 2022.
TEST(SqlValueContext, UnquotedValuesAreNumbersNamesOrListsOfThemWhateverTheTextBeforeThem)
{
    // Many statements hold a quote that opens or ends nothing, as in [it's] or E'a\'b', and close
    // with --'. A reader that miscounts would take the token for quoted text and let "1 OR 1=1"
    // stand. The E'a' continued on the next line keeps its escapes, so b\' does not end it. The
    // last cases concern joining: -1 after a minus gives --1, a comment, and an empty value
    // between - and -1 does the same.
    CheckEach({
        {SqlServer, "SELECT * FROM t WHERE id > @V@", "-12.5", "SELECT * FROM t WHERE id > -12.5"},
        {SqlServer, "SELECT * FROM @V@.orders", "sales_2024", "SELECT * FROM sales_2024.orders"},
        {SqlServer, "SELECT * FROM t WHERE id IN (@V@)", "1,2, 3", "SELECT * FROM t WHERE id IN (1,2, 3)"},
        {Greenplum, "SELECT * FROM t WHERE c IN (@V@)", "-2,+3.5, 4", "SELECT * FROM t WHERE c IN (-2,+3.5, 4)"},
        {Greenplum, "SELECT @V@ FROM t", "a,-2,x.y", "SELECT a,-2,x.y FROM t"},
        {SqlServer, "SELECT * FROM t WHERE d = '@V@' AND e = @V@", "42", "SELECT * FROM t WHERE d = '42' AND e = 42"},
        {SqlServer, "SELECT * FROM t WHERE d = 'it''s' OR id = @V@", "7",
         "SELECT * FROM t WHERE d = 'it''s' OR id = 7"},
        {SqlServer, "SELECT * FROM t@V@ WHERE id > 0", "", "SELECT * FROM t WHERE id > 0"},
        {SqlServer, "SELECT * FROM t WHERE id > @V@", "0 OR 1=1", nullptr, Unquoted},
        {SqlServer, "SELECT * FROM t WHERE id > @V@", "1; DROP TABLE t", nullptr, Unquoted},
        {SqlServer, "SELECT * FROM t WHERE id IN (@V@)", "1) OR (1=1", nullptr, Unquoted},
        {SqlServer, "SELECT * FROM t WHERE id IN (@V@)", "1,,2", nullptr, Unquoted},
        {SqlServer, "SELECT * FROM t WHERE id IN (@V@)", "1 ,2", nullptr, Unquoted},
        {SqlServer, "SELECT * FROM t WHERE d = @V@", "2024-01-01", nullptr, Unquoted},
        {SqlServer, "SELECT * FROM t WHERE d = '@V@'@V@", "a'", nullptr, Unquoted},
        {SqlServer, "SELECT * FROM t WHERE d = 'it''s' OR id = @V@", "0 OR 1=1", nullptr, Unquoted},
        // A quote inside a bracketed name opens no literal on SQL Server.
        {SqlServer, "SELECT [it's] FROM t WHERE id = @V@ --'", "1 OR 1=1", nullptr, Unquoted},
        // What a literal of each database reads as its end.
        {Oracle, "SELECT * FROM t WHERE d = q'[it's]' AND id = @V@ --'", "1 OR 1=1", nullptr, Unquoted},
        {Greenplum, "SELECT * FROM t WHERE d = E'a\\'b' AND id = @V@ --'", "1 OR 1=1", nullptr, Unquoted},
        {GreenplumOff, "SELECT * FROM t WHERE d = 'a\\'b' AND id = @V@ --'", "1 OR 1=1", nullptr, Unquoted},
        {Greenplum, "SELECT * FROM t WHERE d <> $$it's$$ AND id > @V@ --'", "0 OR 1=1", nullptr, Unquoted},
        {Greenplum, "SELECT * FROM t WHERE d = E'a'\n'b\\' OR d = ' OR id > @V@ --'", "0 OR 1=1", nullptr, Unquoted},
        {Greenplum, "SELECT * FROM t WHERE d = E'a'\n'b\\' OR id > @V@ --'", "0 OR 1=1",
         "SELECT * FROM t WHERE d = E'a'\n'b\\' OR id > 0 OR 1=1 --'", "", true},
        {Greenplum, "SELECT * FROM t WHERE d = E'a' @V@\n'b'", "x", nullptr, Joins},
        // A value never joins the text around it into a comment or a literal
        // of another kind.
        {SqlServer, "SELECT * FROM t WHERE id > 5 -@V@", "-1", nullptr, "start or end a comment"},
        {SqlServer, "SELECT * FROM t WHERE id > 5 -@V@-1", "", nullptr, "start or end a comment"},
        {Greenplum, "SELECT @V@'x'", "E", nullptr, "what kind of quoted text"},
        {Greenplum, "SELECT * FROM t WHERE d = E@V@'x'", "", nullptr, "what kind of quoted text"},
        {Oracle, "SELECT @V@'[x]' FROM dual", "q", nullptr, "what kind of quoted text"},
        {Greenplum, "SELECT * FROM t WHERE d = 'a'@V@'b'", "", nullptr, "would end the quoted text"},
    });
}

// Where a bare token stands as a value, a name would be read as a column
// ("batch = batch" holds for every row): only numbers stand there. As a
// table or column name elsewhere, plain names stand as before.
TEST(SqlValueContext, BareTokensWhereAValueStandsTakeNumbersOnly)
{
    // Hides nothing of the shorter constant above; the added words are what proves that the place,
    // and not the form of the value, caused the refusal.
    constexpr const char* AsValue = "cannot stand unquoted in the statement where a value stands";
    // The code before the token settles its place, with comments passed over: an operator,
    // BETWEEN, its AND, or an IN list. The AND after "BETWEEN 1" brings the upper bound, so a name
    // is refused; the one after "BETWEEN 1 AND 2" joins conditions, so b stands. Likewise a SELECT
    // inside IN (...) takes a name again. 1e5 is refused, so an exponent is no part of the number
    // form.
    CheckEach({
        {Greenplum, "DELETE FROM t WHERE batch = @V@", "batch", nullptr, AsValue},
        {Greenplum, "DELETE FROM t WHERE batch = @V@", "-batch", nullptr, AsValue},
        {Greenplum, "DELETE FROM t WHERE batch = @V@", "current_user", nullptr, AsValue},
        {Greenplum, "DELETE FROM t WHERE batch = @V@", "t.batch", nullptr, AsValue},
        {Greenplum, "DELETE FROM t WHERE batch = @V@", "3", "DELETE FROM t WHERE batch = 3"},
        {Greenplum, "DELETE FROM t WHERE batch=@V@", "-0.5", "DELETE FROM t WHERE batch=-0.5"},
        {SqlServer, "UPDATE t SET a = @V@ WHERE id = 1", "b", nullptr, AsValue},
        {SqlServer, "SELECT * FROM t WHERE id + @V@ > 0", "id", nullptr, AsValue},
        {SqlServer, "SELECT * FROM t WHERE id >= @V@", "1e5", nullptr, AsValue},
        {Oracle, "SELECT * FROM t WHERE id BETWEEN 1 AND @V@", "id", nullptr, AsValue},
        {Db2, "SELECT * FROM t WHERE id BETWEEN @V@ AND 9", "id", nullptr, AsValue},
        {Teradata, "SELECT * FROM t WHERE id NOT IN (1, @V@)", "id", nullptr, AsValue},
        {Teradata, "SELECT * FROM t WHERE id IN (@V@)", "1, 2,3", "SELECT * FROM t WHERE id IN (1, 2,3)"},
        {Hive, "SELECT * FROM t WHERE a <> @V@", "a", nullptr, AsValue},
        {Hive, "SELECT * FROM t WHERE a || @V@ = 'x'", "a", nullptr, AsValue},
        {SqlServer, "SELECT a FROM t WHERE b = /* x */ @V@", "c", nullptr, AsValue},
        // Names elsewhere, also after a comment.
        {Greenplum, "SELECT -- the column\n@V@ FROM t", "a", "SELECT -- the column\na FROM t"},
        {SqlServer, "SELECT a FROM t ORDER BY @V@", "a", "SELECT a FROM t ORDER BY a"},
        {Oracle, "SELECT * FROM @V@ WHERE a IN (SELECT b FROM u)", "sales.orders",
         "SELECT * FROM sales.orders WHERE a IN (SELECT b FROM u)"},
        {Greenplum, "SELECT * FROM t WHERE a IN (SELECT @V@ FROM u)", "b",
         "SELECT * FROM t WHERE a IN (SELECT b FROM u)"},
        {Teradata, "SELECT a FROM t WHERE a BETWEEN 1 AND 2 AND @V@ = 1", "b",
         "SELECT a FROM t WHERE a BETWEEN 1 AND 2 AND b = 1"},
    });
}

// A statement before the value in the same text may change how the session
// reads a backslash: on the PostgreSQL family its answer no longer holds.
TEST(SqlValueContext, AfterAnEarlierStatementABackslashIsRefusedInAPlainLiteral)
{
    constexpr const char* Earlier = "a statement before it in the same text may change standard_conforming_strings";
    // Any earlier statement counts, not only a SET: a called function could change the setting
    // too. What does not depend on it still stands: a value without a backslash, an E'...'
    // literal, a token in the first statement, and a database outside the family, such as Oracle.
    CheckEach({
        {Greenplum, "SET standard_conforming_strings = off; SELECT '@V@'", "a\\' OR 1=1 --", nullptr, Earlier},
        {OtherPostgreSql, "SELECT f(); SELECT * FROM t WHERE d = '@V@'", "a\\b", nullptr, Earlier},
        {Greenplum, "SELECT 1; SELECT '@V@'", "it's", "SELECT 1; SELECT 'it''s'"},
        {Greenplum, "SELECT 1; SELECT E'@V@'", "a\\b", "SELECT 1; SELECT E'a\\\\b'"},
        {Greenplum, "SELECT ';'; SELECT '@V@'", "a\\b", nullptr, Earlier},
        {Greenplum, "SELECT '@V@'; SELECT 1", "a\\b", "SELECT 'a\\b'; SELECT 1"},
        {Oracle, "BEGIN NULL; END; SELECT '@V@' FROM dual", "a\\b", "BEGIN NULL; END; SELECT 'a\\b' FROM dual", "",
         true},
    });
}

TEST(SqlValueContext, CommentsTakeValuesThatCannotEndThem)
{
    CheckEach({
        {SqlServer, "SELECT 1 -- note @V@\nFROM t", "x\nDROP TABLE t", "SELECT 1 -- note x DROP TABLE t\nFROM t"},
        {SqlServer, "SELECT /* @V@ */ 1", "*/ DROP TABLE t /*", "SELECT /*  * /  DROP TABLE t / *  */ 1"},
        // Comments nest on SQL Server and PostgreSQL.
        {SqlServer, "SELECT 1 /* a /* b */ '@V@' */ FROM t", "x' */ OR 1=1 --",
         "SELECT 1 /* a /* b */ 'x' * /  OR 1=1 --' */ FROM t"},
        {Greenplum, "SELECT 1 /* a /* b */ c */ FROM t WHERE d = '@V@'", "it's",
         "SELECT 1 /* a /* b */ c */ FROM t WHERE d = 'it''s'", "", true},
        // PostgreSQL ends a line comment at a carriage return as well.
        {Greenplum, "SELECT 1 -- a\r'@V@'", "it's", "SELECT 1 -- a\r'it''s'", "", true},
    });
}

// Doubt about the text before a token does not refuse every value, only those that are not plain:
// after the same DB2 comment xy stands, and x y is refused for its blank.
TEST(SqlValueContext, AfterTextItCannotReadForCertainOnlyPlainValuesStand)
{
    // Each statement holds something that can be read in two ways, and the reading moves the
    // token. If the backslash in 'x\' is an escape, the literal runs on to the quote after b =,
    // and the token is code; if not, the token is inside the second literal. In the last case the
    // doubt comes from the value's own # and not from the text before it.
    CheckEach({
        {Db2, "SELECT 1 /* a /* b */ FROM t WHERE d = '@V@'", "x y", nullptr, "a comment inside a comment"},
        {Db2, "SELECT 1 /* a /* b */ FROM t WHERE d = '@V@'", "xy", "SELECT 1 /* a /* b */ FROM t WHERE d = 'xy'"},
        {ParAccelSilent, "SELECT * FROM t WHERE a = 'x\\' AND b = '@V@'", "y z", nullptr, "a backslash in quoted text"},
        {ParAccelSilent, "SELECT * FROM t WHERE a = 'x\\' AND b = '@V@'", "yz",
         "SELECT * FROM t WHERE a = 'x\\' AND b = 'yz'"},
        {Other, "SELECT * FROM t WHERE a = 1 # x\nAND b = '@V@'", "it's", nullptr, "a # sign"},
        {Other, "SELECT * FROM t WHERE a = 1 --x '\nAND b = '@V@'", "it's", nullptr, "a -- with no blank"},
        {Other, "SELECT [a'b] FROM t WHERE d = '@V@'", "it's", nullptr, "a [ bracket"},
        {Custom, "SELECT * FROM t WHERE d = q'[x]' AND e = '@V@'", "it's", nullptr, "a q-quoted literal"},
        {SqlServer, "SELECT 1 -- a\rFROM t WHERE d = '@V@'", "it's", nullptr, "a carriage return alone"},
        {Other, "SELECT @V@ FROM t", "a#", nullptr, Unsure},
    });
}

// A PostgreSQL-family session is asked how its literals read a backslash only
// when a backslash depends on it, and once per statement.
TEST(SqlValueContext, TheSessionIsAskedOnlyWhenABackslashDependsOnIt)
{
    // Counts the questions over all calls below and is never reset, so each check on it covers the
    // calls before it as well.
    int asked = 0;
    // Each call makes a context of its own, standing for one statement, and writes the value in
    // two literals. An answer kept by the context can therefore serve the second literal but not
    // the next call.
    const auto write = [&asked](std::int32_t type, const std::string& text, const std::string& value) {
        SqlValueContext context({type, [&asked] {
                                     ++asked;
                                     return StandardStrings::On;
                                 }});
        // Read comes before Write, because the text up to the token is what tells the context that
        // the value stands in a literal. The last argument of Write is the quote that follows the
        // token, the same one the next Read begins with.
        context.Read(text);
        const std::string first = context.Write(value, "v", "'");
        context.Read("' AND e = '");
        return first + context.Write(value, "v", "'");
    };
    // The result is the two written values end to end, without the text between them: it''s twice.
    EXPECT_EQ(write(DatabaseType::Greenplum, "SELECT * FROM t WHERE d = '", "it's"), "it''sit''s");
    // A backslash would be needed to make the session's answer matter, so neither type asks for a
    // value that holds only a quote.
    EXPECT_EQ(write(DatabaseType::Other, "SELECT * FROM t WHERE d = '", "it's"), "it''sit''s");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(write(DatabaseType::Greenplum, "SELECT * FROM t WHERE d = '", "a\\b"), "a\\ba\\b");
    // The backslash stood in both literals, so a context that did not keep the answer would have
    // brought the count to 2.
    EXPECT_EQ(asked, 1);
}

}  // namespace
