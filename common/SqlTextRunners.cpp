#include "common/SqlTextRunners.h"

#include "common/SqlCharacters.h"

#include <utility>

using namespace SqlCharacters;

namespace {

bool IsTextRunner(std::string_view word)
{
    static constexpr std::string_view Runners[] = {
        // SQL Server
        "sp_executesql",
        "sp_sqlexec",
        "sp_msforeachtable",
        "sp_msforeachdb",
        "sp_prepare",
        "sp_prepexec",
        "sp_cursoropen",
        "sp_cursorprepare",
        "sp_cursorprepexec",
        // its @query runs as a statement, its @command_... as well
        "sp_send_dbmail",
        // Azure SQL Database's elastic query runs its statement on other
        // databases
        "sp_execute_remote",
        "openquery",
        "openrowset",
        "opendatasource",
        // PostgreSQL
        "dblink",
        "dblink_exec",
        "dblink_open",
        "dblink_send_query",
        "query_to_xml",
        "query_to_xmlschema",
        "query_to_xml_and_xmlschema",
        "ts_stat",
        "ts_rewrite",
        // pg_background runs its statement in a worker of its own
        "pg_background_launch",
        // Oracle
        "dbms_sql",
        "dbms_job",
        "dbms_ddl",
        "dbms_xmlgen",
        "dbms_xmlquery",
        "exec_ddl_statement",
        "dbms_parallel_execute",
        // runs its statement on a non-Oracle system through a gateway
        "dbms_hs_passthrough",
        // pg_cron's schema: cron.schedule runs its command later
        "cron",
        // DB2, Teradata
        "admin_cmd",
        "sysexecsql",
    };
    static constexpr SqlCharacters::WordSet Names(Runners);
    if (!Names.MayHold(word))
        return false;
    for (const std::string_view runner : Runners)
        if (word == runner)
            return true;
    return false;
}

unsigned ShellOf(std::string_view word)
{
    static constexpr std::string_view CmdWords[] = {"xp_cmdshell", "sp_oamethod", "sp_add_jobstep",
                                                    "sp_update_jobstep"};
    static constexpr std::string_view ShWords[] = {"dbms_scheduler", "sp_execute_external_script",
                                                   // PostgreSQL's settings whose value the server runs as a shell
                                                   // command (ALTER SYSTEM SET archive_command = '...')
                                                   "archive_command", "archive_cleanup_command", "restore_command",
                                                   "recovery_end_command", "ssl_passphrase_command",
                                                   // Hive's SELECT TRANSFORM (...) USING 'script'
                                                   "transform"};
    static constexpr SqlCharacters::WordSet Shells = {"xp_cmdshell",
                                                      "sp_oamethod",
                                                      "sp_add_jobstep",
                                                      "sp_update_jobstep",
                                                      "dbms_scheduler",
                                                      "sp_execute_external_script",
                                                      "archive_command",
                                                      "archive_cleanup_command",
                                                      "restore_command",
                                                      "recovery_end_command",
                                                      "ssl_passphrase_command",
                                                      "transform"};
    if (!Shells.MayHold(word))
        return SqlTextRunners::NoShell;
    for (const std::string_view shell : CmdWords)
        if (word == shell)
            return SqlTextRunners::Cmd;
    for (const std::string_view shell : ShWords)
        if (word == shell)
            return SqlTextRunners::Sh;
    return SqlTextRunners::NoShell;
}

}  // namespace

void SqlTextRunners::Read(std::string_view text)
{
    for (const char c : text)
        Step(c);
}

void SqlTextRunners::Step(char c)
{
    const char prev = std::exchange(prev_, c);
    if (comment_ == Comment::Line) {
        comment_ = c == '\n' ? Comment::None : comment_;
        return;
    }
    if (comment_ == Comment::Block) {
        if (prev == '*' && c == '/') {
            comment_ = Comment::None;
            prev_ = '\0';
        }
        return;
    }
    if (IsLetter(c) || IsDigit(c) || c == '@' || c == '#') {
        // A longer word is no keyword.
        if (length_ < sizeof word_)
            word_[length_] = Lower(c);
        ++length_;
        return;
    }
    Word();
    // Only a script follows USING as a quoted text: Hive's MAP, REDUCE and
    // TRANSFORM hand their rows to it.
    if (afterUsing_ && !IsBlank(c)) {
        afterUsing_ = false;
        if (c == '\'')
            found_.shell |= Sh;
    }
    if (!afterExecute_ && !afterOpenFor_)
        return;
    // Blanks and comments may stand between the runner and its text.
    if (prev == '-' && c == '-')
        comment_ = Comment::Line;
    else if (prev == '/' && c == '*')
        comment_ = Comment::Block;
    if (IsBlank(c) || c == '-' || c == '/' || c == '*')
        return;
    const bool text = c == '\'' || c == '"' || c == '$' || (afterExecute_ && (c == '(' || c == '['));
    found_.text = found_.text || text;
    afterExecute_ = afterOpenFor_ = false;
}

void SqlTextRunners::Word()
{
    if (length_ == 0)
        return;
    const std::string_view word(word_, length_ <= sizeof word_ ? length_ : 0);
    length_ = 0;
    // EXEC @p runs the procedure @p names.
    if (afterExecute_ && word != "n")
        found_.text = found_.text || word == "immediate" || word.front() == '@' || executeRunsAny_;
    if (afterOpenFor_)
        found_.text = found_.text || (word != "select" && word != "with" && word != "values");
    afterExecute_ = word == "exec" || word == "execute" || (afterExecute_ && word == "n");
    afterOpenFor_ = word == "for" && beforeLast_ == Last::Open;
    afterUsing_ = word == "using";
    found_.text = found_.text || IsTextRunner(word) || (word == "from" && beforeLast_ == Last::Prepare);
    found_.shell |= ShellOf(word);
    // COPY ... TO PROGRAM, CREATE EXTERNAL WEB TABLE
    if ((last_ == Last::ToOrFrom && word == "program") || (last_ == Last::External && word == "web"))
        found_.shell |= Sh;
    found_.text = found_.text || found_.shell != NoShell;
    beforeLast_ = last_;
    last_ = LastOf(word);
}

SqlTextRunners::Runs SqlTextRunners::InText(std::string_view text)
{
    SqlTextRunners runners(true);
    runners.Read(text);
    runners.End();
    return runners.Found();
}
