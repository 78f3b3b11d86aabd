/*
 * Finds the arguments that a statement runner or a shell takes. NoteProcedure describes a
 * procedure in exec_ and NoteCall a call in call_, the latter helped by the qualifier that
 * QualifierOf gives for the name before the dot. StartExecArgument and StartCallArgument then look
 * at an argument when it starts, and again once its name is known, and open a region for a
 * statement or mark the argument as a shell's. They rely on Sign having brought depth_ and the
 * argument count up to date first.
 */
#include "common/SqlCodeTexts.h"

#include "common/SqlCharacters.h"

// The calls and procedures whose arguments a statement runs or a shell
// takes: which argument, named or counted, and what the words in it are
// told.

namespace {

// The names a statement runner gives its statement argument.
bool IsStatementArgumentName(std::string_view word)
{
    return word == "@stmt" || word == "@statement";
}

// The argument names under which DBMS_SCHEDULER takes a command.
bool IsSchedulerAction(std::string_view name)
{
    return name == "job_action" || name == "program_action" || name == "value";
}

}  // namespace

// The packages and schemas whose names tell what a name after them is.
SqlCodeTexts::Qualifier SqlCodeTexts::QualifierOf(std::string_view word)
{
    static constexpr SqlCharacters::WordSet Packages = {
        "cron",           "pg_catalog", "dbms_assert", "dbms_sql",    "dbms_parallel_execute",
        "dbms_scheduler", "dbms_job",   "dbms_ddl",    "dbms_xmlgen", "dbms_xmlquery"};
    // A first test that may let other words through, so the exact comparisons below still decide.
    // A package added to them must be added to this set too, or it never reaches them.
    if (!Packages.MayHold(word))
        return Qualifier::Other;
    if (word.size() == 4)
        return word == "cron" ? Qualifier::Cron : Qualifier::Other;
    if (word.size() == 10 && word == "pg_catalog")
        return Qualifier::PgCatalog;
    // The shortest names wanted here, such as dbms_sql, have eight characters, which also keeps
    // the prefix test and substr(5) within the word.
    if (word.size() < 8 || word[0] != 'd' || word.compare(0, 5, "dbms_") != 0)
        return Qualifier::Other;
    const std::string_view package = word.substr(5);
    return package == "assert"          ? Qualifier::DbmsAssert
        : package == "sql"              ? Qualifier::DbmsSql
        : package == "parallel_execute" ? Qualifier::DbmsParallelExecute
        : package == "scheduler"        ? Qualifier::DbmsScheduler
        : package == "job" || package == "ddl" || package == "xmlgen" || package == "xmlquery" ? Qualifier::RunsAll
                                                                                               : Qualifier::Other;
}

// A procedure of SQL Server's called with EXEC, whose arguments follow.
void SqlCodeTexts::NoteProcedure(std::string_view word)
{
    // Their names begin sp_ or xp_.
    if (word.size() < 10 || word[1] != 'p' || word[2] != '_')
        return;
    // Filled apart from exec_, so that a word that is no known procedure leaves the one being
    // followed untouched.
    Exec exec;
    if (word == "sp_executesql" || word == "sp_sqlexec") {
        exec.kind = Procedure::Statement;
    } else if (word == "sp_msforeachtable" || word == "sp_msforeachdb" || word == "sp_prepare" ||
               word == "sp_prepexec" || word == "sp_cursoropen" || word == "sp_cursorprepare" ||
               word == "sp_cursorprepexec") {
        exec.kind = Procedure::Statements;
    } else if (word == "xp_cmdshell" || word == "sp_oamethod" || word == "sp_add_jobstep" ||
               word == "sp_update_jobstep") {
        exec.kind = Procedure::Shell;
        exec.shell = SqlTextRunners::Cmd;
        // These two take many arguments that are no command: with @step_name = 'x' no shell is
        // noted, with @command = 'x' cmd is. An unnamed argument is still taken as the command.
        exec.commandOnly = word == "sp_add_jobstep" || word == "sp_update_jobstep";
    } else if (word == "sp_execute_external_script") {
        exec.kind = Procedure::Shell;
        exec.shell = SqlTextRunners::Sh;
    } else {
        return;
    }
    exec_ = exec;
    // No comma announces the first argument, so it is started here; Sign starts the later ones.
    StartExecArgument();
}

// EXEC @p: what @p names runs, a procedure that may run a text or hand one
// to a shell; EXEC @status = p calls p.
void SqlCodeTexts::ResolveProcedureVariable(bool equals)
{
    pending_ = Pending::None;
    if (equals) {
        // Waiting for EXEC's name again makes the word after "=" the procedure, even when it is
        // another variable, as in EXEC @status = @p.
        pending_ = Pending::Exec;
        return;
    }
    // The variable's value chooses what runs, so it is reported as part of a statement. Its
    // arguments are then treated as a shell's, the procedure being unknown.
    Tell(procedureVariable_, Use::Joined);
    exec_ = {};
    exec_.kind = Procedure::Shell;
    exec_.shell = SqlTextRunners::Cmd;
    StartExecArgument();
}

// Runs at the procedure's name, after each comma outside parentheses, and again when "@name ="
// names the argument. For sp_executesql @params = N'a', @stmt = N'b' the region opened at argument
// 0 is dropped at the first "=", and a new one opens at @stmt, though that is argument 1.
void SqlCodeTexts::StartExecArgument()
{
    exec_.argumentStarts = true;
    const std::string& name = exec_.argumentName;
    switch (exec_.kind) {
    case Procedure::Statement:
        if (name.empty() ? exec_.argument == 0 : IsStatementArgumentName(name))
            StartRegion(false);
        break;
    case Procedure::Statements: StartRegion(false); break;
    case Procedure::Shell:
        StartShellArgument(!exec_.commandOnly || name.empty() || name == "@command" ? exec_.shell
                                                                                    : SqlTextRunners::NoShell);
        break;
    case Procedure::None: break;
    }
}

void SqlCodeTexts::StartShellArgument(unsigned shell)
{
    shellArgument_ = shell;
    // Sign ends the argument at a comma of this depth, so in xp_cmdshell f(a, b) the comma inside
    // the parentheses, one deeper, does not. With -1 no depth matches, as depth_ does not go below
    // 0.
    shellArgumentDepth_ = shell == SqlTextRunners::NoShell ? -1 : depth_;
}

// A call that runs one of its arguments as a statement, or hands it to a
// shell, or format(); the tokens of the call open.
void SqlCodeTexts::NoteCall(std::string_view word, Qualifier qualifier)
{
    static constexpr SqlCharacters::WordSet Calls = {
        "openquery",         "openrowset",         "dblink",
        "dblink_exec",       "dblink_send_query",  "dblink_open",
        "query_to_xml",      "query_to_xmlschema", "query_to_xml_and_xmlschema",
        "ts_stat",           "ts_rewrite",         "format",
        "exec_ddl_statement"};
    // Only names without a known package are tested against the set; parse or run_task after their
    // packages are not in it and are compared below.
    if ((qualifier == Qualifier::None || qualifier == Qualifier::Other) && !Calls.MayHold(word))
        return;
    Call call;
    call.known = true;
    switch (qualifier) {
    case Qualifier::None:
    case Qualifier::Other:
    case Qualifier::PgCatalog:
        // Only format() is a pg_catalog's here.
        if (qualifier == Qualifier::PgCatalog && word != "format")
            return;
        // Word returns early on an empty word, so there is a first character to read.
        switch (word.front()) {
        case 'o':
            if (word != "openquery" && word != "openrowset")
                return;
            // Arguments count from 0: openquery(server, 'q') has its statement at 1,
            // openrowset(provider, connection, 'q') at 2.
            call.statementArgument = word == "openquery" ? 1 : 2;
            call.elsewhere = true;
            break;
        case 'd':
            if (word == "dblink" || word == "dblink_exec") {
                // dblink('statement') runs on the connection opened before.
                call.statementArgument = 1;
                // Argument 0 is the statement only if no comma follows; in dblink(conn, 'q') the
                // comma drops that region and argument 1 is taken.
                call.lastFrom = 0;
            } else if (word == "dblink_send_query") {
                call.statementArgument = 1;
            } else if (word == "dblink_open") {
                call.statementArgument = 2;
                call.lastFrom = 1;
            } else {
                return;
            }
            call.elsewhere = true;
            break;
        case 'q':
            if (word != "query_to_xml" && word != "query_to_xmlschema" && word != "query_to_xml_and_xmlschema")
                return;
            call.statementArgument = 0;
            break;
        case 't':
            if (word == "ts_stat")
                call.statementArgument = 0;
            else if (word == "ts_rewrite")
                call.lastFrom = 1;
            else
                return;
            break;
        case 'f':
            if (word != "format")
                return;
            call.format = true;
            break;
        case 'e':
            // DBMS_UTILITY.EXEC_DDL_STATEMENT
            if (word != "exec_ddl_statement")
                return;
            call.statementArgument = 0;
            break;
        default: return;
        }
        break;
    case Qualifier::DbmsSql:
        if (word != "parse")
            return;
        call.statementArgument = 1;
        call.statementName = "statement";
        break;
    case Qualifier::Cron:
        // Both schedule('0 * * * *', 'q') and schedule('name', '0 * * * *', 'q') end with the
        // command, so from argument 1 on the last one counts.
        if (word == "schedule")
            call.lastFrom = 1;
        else if (word == "schedule_in_database" || word == "alter_job")
            call.statementArgument = 2;
        else
            return;
        call.statementName = "command";
        break;
    case Qualifier::RunsAll: call.allStatements = true; break;
    case Qualifier::DbmsParallelExecute:
        if (word != "run_task" && word != "create_chunks_by_sql")
            return;
        call.statementArgument = 1;
        call.statementName = "sql_stmt";
        break;
    case Qualifier::DbmsScheduler: call.shell = SqlTextRunners::Sh; break;
    case Qualifier::DbmsAssert: return;
    }
    // The call is known but not yet open: if the next sign is no "(", Sign clears it, and the word
    // was only a name.
    call_ = call;
    callArgumentName_.clear();
}

void SqlCodeTexts::StartCallArgument()
{
    if (call_.shell != SqlTextRunners::NoShell) {
        StartShellArgument(callArgumentName_.empty() || IsSchedulerAction(callArgumentName_) ? call_.shell
                                                                                             : SqlTextRunners::NoShell);
        return;
    }
    bool ifLast = false;
    bool runs = call_.allStatements;
    // A named argument is judged by its name alone, since named arguments may come in any order.
    // In a call without a statementName it opens no region.
    if (!runs && !callArgumentName_.empty()) {
        runs = call_.statementName != nullptr && callArgumentName_ == call_.statementName;
    } else if (!runs) {
        runs = call_.argument == call_.statementArgument;
        // Whether the argument is the last shows only at the next comma or parenthesis, so the
        // region opens now and is dropped at a comma without reporting a whole-expression word.
        ifLast = !runs && call_.lastFrom >= 0 && call_.argument >= call_.lastFrom;
        runs = runs || ifLast;
    }
    if (!runs)
        return;
    StartRegion(true);
    // Set after StartRegion, which resets the whole region and would wipe both flags.
    region_.elsewhere = call_.elsewhere;
    region_.ifLastArgument = ifLast;
}
