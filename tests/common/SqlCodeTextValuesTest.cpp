// Parameter values in texts the server runs again as code (a DO block's or
// a function's body, the statement given to EXEC, sp_executesql, EXECUTE
// IMMEDIATE, PREPARE ... FROM, SysExecSQL): each is read at its own depth,
// where a value is judged as in any statement and quoted once more for each
// text around it. And values after text that the lexers a connection of
// unknown kind may have read differently. The statements written go to the
// grammar check in their database's dialect.

#include "tests/common/SqlValueCases.h"

namespace {

using namespace sqlvaluecases;

constexpr const char* InnerValue = "cannot stand unquoted in the statement where a value stands";
constexpr const char* InCode = "cannot stand unquoted in the statement";
constexpr const char* Unfollowable = "only unsigned decimal digits can stand there";
constexpr const char* Unsettled = "which the scheduler cannot read for certain on this database";

// A value in a quoted text of the inner statement has its quotes doubled
// for that text and once more for each text around it, so that it stays
// data at every depth; a value in the inner statement's code is judged as
// in any statement's code.
TEST(SqlCodeTextValues, ATextRunAsCodeIsReadAtItsOwnDepth)
{
    constexpr const char* Or = "x' OR 'a'='a";
    CheckEach({
        {Greenplum, "DO $$ BEGIN DELETE FROM t WHERE batch = @V@; END $$", "batch", nullptr, InnerValue},
        {Greenplum, "DO $$ BEGIN DELETE FROM t WHERE batch = @V@; END $$", "1--", nullptr, InnerValue},
        {Greenplum, "DO $$ BEGIN DELETE FROM t WHERE batch = @V@; END $$", "42",
         "DO $$ BEGIN DELETE FROM t WHERE batch = 42; END $$"},
        {Greenplum, "DO $body$ BEGIN DELETE FROM t WHERE region = '@V@'; END $body$", Or,
         "DO $body$ BEGIN DELETE FROM t WHERE region = 'x'' OR ''a''=''a'; END $body$"},
        {Greenplum, "DO LANGUAGE plpgsql $$ BEGIN TRUNCATE TABLE @V@; END $$", "stage_2024",
         "DO LANGUAGE plpgsql $$ BEGIN TRUNCATE TABLE stage_2024; END $$"},
        {Greenplum, "DO $$ BEGIN PERFORM '@V@'; END $$ LANGUAGE plpgsql", "it's",
         "DO $$ BEGIN PERFORM 'it''s'; END $$ LANGUAGE plpgsql"},
        {Greenplum, "DO 'BEGIN DELETE FROM t WHERE region = ''@V@''; END'", Or,
         "DO 'BEGIN DELETE FROM t WHERE region = ''x'''' OR ''''a''''=''''a''; END'"},
        {Greenplum, "DO 'BEGIN DELETE FROM t WHERE batch = @V@; END'", "batch", nullptr, InnerValue},
        // An E'...' body is read with its escapes \' and \\ undone; a value's quotes and
        // backslashes are doubled for it.
        {Greenplum, "DO E'BEGIN DELETE FROM t WHERE region = \\'@V@\\'; END'", Or,
         "DO E'BEGIN DELETE FROM t WHERE region = \\'x'''' OR ''''a''''=''''a\\'; END'"},
        {Greenplum, "DO E'BEGIN DELETE FROM t WHERE region = ''@V@''; END'", "C:\\x",
         "DO E'BEGIN DELETE FROM t WHERE region = ''C:\\\\x''; END'"},
        {Greenplum, "DO 'BEGIN DELETE FROM t WHERE region = ''@V@''; END'", "North",
         "DO 'BEGIN DELETE FROM t WHERE region = ''North''; END'"},
        // A backslash in the inner literal reads as the session's literals do.
        {GreenplumOff, "DO 'BEGIN DELETE FROM t WHERE region = ''@V@''; END'", "a\\b", nullptr,
         "reports standard_conforming_strings off"},
        {Greenplum,
         "CREATE OR REPLACE FUNCTION purge() RETURNS void LANGUAGE sql AS 'DELETE FROM t WHERE region = ''@V@'''", Or,
         "CREATE OR REPLACE FUNCTION purge() RETURNS void LANGUAGE sql AS 'DELETE FROM t WHERE region = "
         "''x'''' OR ''''a''''=''''a'''"},
        {Greenplum, "CREATE FUNCTION purge() RETURNS void AS $f$ DELETE FROM t WHERE batch = @V@ $f$ LANGUAGE sql",
         "batch", nullptr, InnerValue},
        {SqlServer, "EXEC('DELETE FROM t WHERE region = ''@V@''')", Or,
         "EXEC('DELETE FROM t WHERE region = ''x'''' OR ''''a''''=''''a''')", "", true},
        {SqlServer, "EXEC('DELETE FROM t WHERE batch = @V@')", "batch", nullptr, InnerValue},
        {SqlServer, "EXECUTE (N'TRUNCATE TABLE @V@')", "stage_2024", "EXECUTE (N'TRUNCATE TABLE stage_2024')", "",
         true},
        {SqlServer, "EXEC('DELETE FROM t WHERE region = ''@V@''') AT linked", Or,
         "EXEC('DELETE FROM t WHERE region = ''x'''' OR ''''a''''=''''a''') AT linked", "", true},
        // The linked server may be of any kind: its statement is read as
        // each known lexer reads it.
        {SqlServer, "EXEC('DELETE FROM t WHERE region = ''@V@''') AT linked", "a\\b", nullptr,
         "how this database reads a backslash"},
        {SqlServer, "EXEC('DELETE FROM [a''b] WHERE region = ''@V@''') AT linked", "North", nullptr, Unsettled},
        {SqlServer, "EXEC('DELETE FROM [a''b] WHERE region = ''@V@''')", "North",
         "EXEC('DELETE FROM [a''b] WHERE region = ''North''')", "", true},
        {SqlServer, "EXEC sp_executesql N'DELETE FROM t WHERE region = ''@V@'''", Or,
         "EXEC sp_executesql N'DELETE FROM t WHERE region = ''x'''' OR ''''a''''=''''a'''"},
        {SqlServer, "EXECUTE sys.sp_executesql @stmt = N'DELETE FROM t WHERE batch = @V@'", "batch", nullptr,
         InnerValue},
        {SqlServer,
         "EXEC sp_executesql @params = N'@n int', @stmt = N'DELETE FROM t WHERE r = ''@V@'' OR n = @n', @n = 1", Or,
         "EXEC sp_executesql @params = N'@n int', @stmt = N'DELETE FROM t WHERE r = ''x'''' OR ''''a''''=''''a'' OR n "
         "= "
         "@n', @n = 1"},
        // Only the statement argument runs as code.
        {SqlServer, "EXEC sp_executesql N'SELECT * FROM t WHERE r = @r', N'@r varchar(20)', @r = '@V@'", Or,
         "EXEC sp_executesql N'SELECT * FROM t WHERE r = @r', N'@r varchar(20)', @r = 'x'' OR ''a''=''a'"},
        // Texts within texts.
        {SqlServer, "EXEC('EXEC(''DELETE FROM t WHERE region = ''''@V@'''''')')", "it's",
         "EXEC('EXEC(''DELETE FROM t WHERE region = ''''it''''''''s'''''')')", "", true},
        {Greenplum, "DO $$ BEGIN EXECUTE 'DELETE FROM t WHERE region = ''@V@'''; END $$", "it's",
         "DO $$ BEGIN EXECUTE 'DELETE FROM t WHERE region = ''it''''s'''; END $$"},
        {Oracle, "BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE region = ''@V@'''; END;", Or,
         "BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE region = ''x'''' OR ''''a''''=''''a'''; END;", "", true},
        {Oracle, "BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE batch = @V@'; END;", "batch", nullptr, InnerValue},
        // A q-quoted statement takes the value its reading writes, unless
        // that holds the closing delimiter.
        {Oracle, "BEGIN EXECUTE IMMEDIATE q'[DELETE FROM t WHERE c = '@V@']'; END;", Or,
         "BEGIN EXECUTE IMMEDIATE q'[DELETE FROM t WHERE c = 'x'' OR ''a''=''a']'; END;", "", true},
        {Oracle, "BEGIN EXECUTE IMMEDIATE q'[DELETE FROM t WHERE c = '@V@']'; END;", "x]' OR 1=1 --", nullptr,
         "closing delimiter ]"},
        {Oracle, "BEGIN EXECUTE IMMEDIATE q'{DELETE FROM t WHERE c = @V@}'; END;", "c", nullptr, InnerValue},
        {Db2, "EXECUTE IMMEDIATE 'DELETE FROM t WHERE region = ''@V@'''", Or,
         "EXECUTE IMMEDIATE 'DELETE FROM t WHERE region = ''x'''' OR ''''a''''=''''a'''", "", true},
        {Db2, "PREPARE s FROM 'DELETE FROM t WHERE region = ''@V@'''", Or,
         "PREPARE s FROM 'DELETE FROM t WHERE region = ''x'''' OR ''''a''''=''''a'''", "", true},
        {Db2, "PREPARE s FROM 'DELETE FROM t WHERE batch = @V@'", "batch", nullptr, InnerValue},
        {Db2, "CALL SYSPROC.ADMIN_CMD('RUNSTATS ON TABLE dw.@V@ WITH DISTRIBUTION')", "a'b", nullptr, InCode},
        {Db2, "CALL SYSPROC.ADMIN_CMD('RUNSTATS ON TABLE dw.@V@ WITH DISTRIBUTION')", "t; DROP TABLE x", nullptr,
         InCode},
        {Db2, "CALL SYSPROC.ADMIN_CMD('RUNSTATS ON TABLE dw.@V@ WITH DISTRIBUTION')", "fact_sales",
         "CALL SYSPROC.ADMIN_CMD('RUNSTATS ON TABLE dw.fact_sales WITH DISTRIBUTION')"},
        {Teradata, "CALL DBC.SysExecSQL('DELETE FROM t WHERE region = ''@V@''')", Or,
         "CALL DBC.SysExecSQL('DELETE FROM t WHERE region = ''x'''' OR ''''a''''=''''a''')"},
        {Teradata, "CALL SysExecSQL('DELETE FROM t WHERE batch = @V@')", "batch", nullptr, InnerValue},
        {Teradata, "CALL DBC.SysExecSQL('DELETE FROM t WHERE batch = @V@')", "7",
         "CALL DBC.SysExecSQL('DELETE FROM t WHERE batch = 7')"},
        // A literal that no statement runs stays a literal.
        {Oracle, "SELECT 'EXECUTE IMMEDIATE' FROM dual WHERE d = '@V@'", Or,
         "SELECT 'EXECUTE IMMEDIATE' FROM dual WHERE d = 'x'' OR ''a''=''a'"},
        {SqlServer, "EXEC p @a = '@V@'", Or, "EXEC p @a = 'x'' OR ''a''=''a'"},
        {SqlServer, "CREATE FUNCTION f() RETURNS TABLE AS RETURN (SELECT * FROM t WHERE r = '@V@')", "it's",
         "CREATE FUNCTION f() RETURNS TABLE AS RETURN (SELECT * FROM t WHERE r = 'it''s')"},
        {Oracle, "CREATE OR REPLACE PROCEDURE p AS BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE r = ''@V@'''; END;",
         "it's", "CREATE OR REPLACE PROCEDURE p AS BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE r = ''it''''s'''; END;",
         "", true},
    });
}

// A statement built by joining texts, or with a value of code joined to a
// text, or a body in another language, cannot be followed: only digits
// stand in it (on SQL Server a 0x constant joined to a text becomes text).
TEST(SqlCodeTextValues, AStatementTheScannerCannotFollowTakesOnlyDigits)
{
    CheckEach({
        {SqlServer, "EXEC('SELECT * FROM t WHERE c = ' + '@V@')", "North", nullptr, Unfollowable},
        {SqlServer, "EXEC('SELECT * FROM t WHERE c = ' + '@V@')", "42", "EXEC('SELECT * FROM t WHERE c = ' + '42')", "",
         true},
        {SqlServer, "EXEC('SELECT * FROM t WHERE c = ''@V@''' + @filter)", "North", nullptr, Unfollowable},
        {SqlServer, "EXEC('SELECT * FROM t WHERE id = ' + @V@)", "0x31204F5220313D31", nullptr, Unfollowable},
        {SqlServer, "EXEC('SELECT * FROM t WHERE id = ' + @V@)", "7", "EXEC('SELECT * FROM t WHERE id = ' + 7)", "",
         true},
        {SqlServer, "EXEC(@V@)", "NULL", nullptr, Unfollowable},
        {SqlServer, "EXEC sp_executesql @V@", "N", nullptr, Unfollowable},
        {Oracle, "BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE c = ''' || '@V@' || ''''; END;", "x", nullptr,
         Unfollowable},
        {Oracle, "BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE c = ' || @V@; END;", "batch", nullptr, Unfollowable},
        {Oracle, "BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE c = ' -- note\n || @V@; END;", "1",
         "BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE c = ' -- note\n || 1; END;", "", true},
        {Teradata, "CALL DBC.SysExecSQL('DELETE FROM t WHERE c = ''' || '@V@' || '''')", "x", nullptr, Unfollowable},
        {Greenplum, "DO $$ BEGIN PERFORM '@V@'; END $$ LANGUAGE plpython3u", "North", nullptr, Unfollowable},
        {Greenplum, "DO LANGUAGE plperl 'print ''@V@'''", "North", nullptr, Unfollowable},
        {Greenplum, "CREATE FUNCTION f() RETURNS int LANGUAGE c AS '@V@', 'f'", "x", nullptr, Unfollowable},
        // An escape other than \' and \\ in an E'...' body.
        {Greenplum, "DO E'BEGIN\\n DELETE FROM t WHERE c = ''@V@''; END'", "x", nullptr, Unfollowable},
        // PostgreSQL joins string constants separated by a line end.
        {Greenplum, "DO 'BEGIN DELETE FROM t WHERE c = '\n'''@V@''; END'", "x", nullptr, Unfollowable},
        {Greenplum, "DO 'BEGIN DELETE FROM t WHERE c = ''@V@'''\n  -- note\n'; END'", "x", nullptr, Unfollowable},
        {Greenplum, "DO 'BEGIN DELETE FROM t WHERE c = ''@V@''; END' ", "x",
         "DO 'BEGIN DELETE FROM t WHERE c = ''x''; END' "},
        // The clause after the statement run is no part of it.
        {Oracle, "BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE c = :1' USING '@V@'; END;", "it's",
         "BEGIN EXECUTE IMMEDIATE 'DELETE FROM t WHERE c = :1' USING 'it''s'; END;", "", true},
    });
}

// Texts within texts are read down to a depth of eight; deeper, only digits
// stand.
TEST(SqlCodeTextValues, TextsWithinTextsAreReadToADepthOfEight)
{
    const auto nested = [](int depth) {
        std::string text = "DO $t0$ BEGIN ";
        for (int level = 1; level < depth; ++level)
            text += "EXECUTE $t" + std::to_string(level) + "$ ";
        text += "DELETE FROM t WHERE region = '@V@'";
        for (int level = depth - 1; level > 0; --level)
            text += " $t" + std::to_string(level) + "$";
        return text + "; END $t0$";
    };
    const auto write = [](const std::string& text, const std::string& value) {
        SqlValueContext context({DatabaseType::Greenplum, [] { return StandardStrings::On; }});
        return SubstituteTemplate(context, text, value, "v");
    };
    EXPECT_NE(write(nested(8), "North").find("region = 'North'"), std::string::npos);
    EXPECT_NE(write(nested(8), "it's").find("region = 'it''s'"), std::string::npos);
    EXPECT_NE(write(nested(9), "42").find("region = '42'"), std::string::npos);
    EXPECT_THROW(write(nested(9), "North"), SubstitutedValueRefused);
}

// On a connection of a type that names no lexer, text before the token that
// the known lexers read differently is read as each of them does: a value
// is taken when each places its token alike and writes it the same.
TEST(SqlCodeTextValues, TextTheKnownLexersReadDifferentlyIsReadAsEachReadsIt)
{
    CheckEach({
        {Other, "SELECT `id` FROM t WHERE region = '@V@'", "North", "SELECT `id` FROM t WHERE region = 'North'", "",
         true},
        {Custom, "SELECT [id] FROM t WHERE region = '@V@'", "North America",
         "SELECT [id] FROM t WHERE region = 'North America'", "", true},
        {Netezza, "SELECT * FROM t WHERE a = 'C:\\' OR region = '@V@'", "North", nullptr, Unsettled},
        {Netezza, "SELECT * FROM t WHERE a = 'C:\\' OR region = '@V@'", "42", nullptr, Unsettled},
        {Other, "SELECT * FROM t WHERE p = 'C:\\x' AND region = '@V@'", "North",
         "SELECT * FROM t WHERE p = 'C:\\x' AND region = 'North'", "", true},
        {Other, "SELECT `id` FROM t WHERE id = @V@", "42", "SELECT `id` FROM t WHERE id = 42", "", true},
        {Other, "SELECT `id` FROM @V@", "sales", "SELECT `id` FROM sales", "", true},
        {Other, "SELECT `id` FROM t WHERE id = @V@", "batch", nullptr, InnerValue},
        {Other, "SELECT `id` FROM t WHERE region = '@V@'", "it's", nullptr, "quote, backslash or backtick"},
        {Other, "SELECT `id` FROM t WHERE region = '@V@'", "a`b", nullptr, "quote, backslash or backtick"},
        // Read as SQL Server reads it, the token stands in a name; read as
        // the others do, in a literal.
        {Other, "SELECT [a'b] FROM t WHERE d = @V@ --'", "42", nullptr, Unsettled},
        {Other, "SELECT $$ ' $$, region FROM t WHERE region = '@V@'", "42", nullptr, "place the token differently"},
        // MySQL's comments: # to the line's end, -- only before a blank.
        {Other, "SELECT `id` FROM t # x\nWHERE region = '@V@'", "North",
         "SELECT `id` FROM t # x\nWHERE region = 'North'", "", true},
        {Other, "SELECT a --x\nFROM t WHERE region = '@V@'", "North", "SELECT a --x\nFROM t WHERE region = 'North'", "",
         true},
        {Other, "SELECT a --x '\nFROM t WHERE region = '@V@'", "North", nullptr, Unsettled},
        {Other, "SELECT a # x '\nFROM t WHERE region = '@V@'", "42", nullptr, "place the token differently"},
        // Text that none of them reads as some connection may: the number
        // rule holds.
        {Other, "SELECT * FROM t /*M! WHERE a = 1 */ WHERE region = '@V@'", "North", nullptr, "a /*! or /*M!"},
        {Other, "SELECT * FROM t /*M! WHERE a = 1 */ WHERE region = '@V@'", "42",
         "SELECT * FROM t /*M! WHERE a = 1 */ WHERE region = '42'", "", true},
    });
}

}  // namespace
