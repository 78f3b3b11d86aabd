#pragma once
// The shapes of a PostgreSQL source's load statement: the statements of a
// text of several, its first word, and the statements that change data and
// can be read through a common table expression, since they cannot stand
// in a subquery.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/StatementDatabase.h"

// The statements of a text, cut at each semicolon that stands in code as
// the database reads it; a piece of nothing but blanks and comments is no
// statement. Where the text holds several and the reading before its last
// statement is unsure (an earlier statement may change how a later one
// reads), or a semicolon cuts a function body BEGIN ATOMIC ... END, `unsure`
// says why: the text cannot be cut for certain.
struct CutStatements {
    std::vector<std::string> statements;
    std::string unsure;
};
CutStatements CutPostgreSqlStatements(std::string_view text, const StatementDatabase& database);

// The first word of code, lower-cased, after blanks and comments.
std::string FirstCodeWord(std::string_view statement, const StatementDatabase& database);

// The keyword of the statement that gives the rows ("select", "delete"
// ...): the first word, or of a statement that begins with a WITH list, the
// word after it (empty where the list's end is not found, as
// AsLastCommonTable finds it).
std::string FinalStatementKeyword(std::string_view statement, const StatementDatabase& database);

// The statement begins or ends a transaction (BEGIN, START TRANSACTION,
// COMMIT, END, ROLLBACK, ABORT, PREPARE TRANSACTION, and COMMIT or ROLLBACK
// PREPARED): its keyword, upper-cased; empty for any other statement, a
// savepoint's included.
std::string PostgreSqlTransactionControl(std::string_view statement, const StatementDatabase& database);

// The statement sets the characteristics of the transaction it runs in
// (SET [LOCAL | SESSION] TRANSACTION ...: its isolation, READ ONLY,
// DEFERRABLE, a snapshot), which it must do before any query in it; not SET
// SESSION CHARACTERISTICS, which sets those of the transactions to come.
bool IsPostgreSqlSetTransaction(std::string_view statement, const StatementDatabase& database);

// The relation a statement's columns are read from: a WITH list that goes
// before the reading statement (empty where none), and what it reads FROM,
// aliased q.
struct SourceRelation {
    std::string with;
    std::string from;
};

// The statement as a subquery: "(statement) AS q".
SourceRelation AsSubquery(std::string_view statement);

// A statement that may change data, which may stand only at the top level,
// as the last of a WITH list: "WITH qx_read AS (DELETE ... RETURNING ...)"
// for an INSERT, UPDATE, DELETE or MERGE; "WITH moved AS (...), qx_read AS
// (SELECT ...)" for a statement that begins with WITH, its list ending
// where a statement's keyword follows a closing parenthesis at depth 0.
// Nothing for any other statement, nor where that end is not found.
std::optional<SourceRelation> AsLastCommonTable(std::string_view statement, const StatementDatabase& database);
