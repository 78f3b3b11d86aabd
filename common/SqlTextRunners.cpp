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
        // Oracle
        "dbms_sql",
        "dbms_job",
        "dbms_ddl",
        "dbms_xmlgen",
        "dbms_xmlquery",
        "exec_ddl_statement",
        "dbms_parallel_execute",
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
    static constexpr SqlCharacters::WordSet Shells = {"xp_cmdshell",    "sp_oamethod",
                                                      "sp_add_jobstep", "sp_update_jobstep",
                                                      "dbms_scheduler", "sp_execute_external_script"};
    if (!Shells.MayHold(word))
        return SqlTextRunners::NoShell;
    if (word == "xp_cmdshell" || word == "sp_oamethod" || word == "sp_add_jobstep" || word == "sp_update_jobstep")
        return SqlTextRunners::Cmd;
    if (word == "dbms_scheduler" || word == "sp_execute_external_script")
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
    found_.text = found_.text || IsTextRunner(word) || (word == "from" && beforeLast_ == Last::Prepare);
    found_.shell |= ShellOf(word);
    // COPY ... TO PROGRAM, CREATE EXTERNAL WEB TABLE
    if ((last_ == Last::ToOrFrom && word == "program") || (last_ == Last::External && word == "web"))
        found_.shell |= Sh;
    found_.text = found_.text || found_.shell != NoShell;
    beforeLast_ = last_;
    last_ = LastOf(word);
}
