#pragma once
// A PostgreSQL source read as the server's own text. Its driver rewrites
// dates, times and timestamps in the text it hands out: it parses them into
// a structure of its own, which holds no infinity, no year beyond 9999 and,
// for dates, no era, and answers "0000-00-00", 9999-12-31 23:59:59 or the
// same date after Christ with success; a uuid it hands out upper-cased, and
// a boolean as 1 or 0, described as text. So the load's statement is read
// through one that casts those columns to text on the server, booleans to
// their own t and f.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OdbcClientLib/QxOdbcSqlTypes.h"
#include "common/StatementDatabase.h"
#include "tasks/odbcload/PostgreSqlStatements.h"

// The statement without a closing semicolon and the comments and blanks
// after it, as its database reads it, so that it can be a subquery; the
// whole statement where the reading is unsure or ends inside a quoted text
// or a comment that is not closed.
std::string_view StatementBody(std::string_view statement, StatementDatabase database);

// "SELECT * FROM (statement) AS q LIMIT 0", after the relation's WITH list
// where it has one: the statement's columns, described without a row read
// (a relation that changes data would make the change all the same: it is
// only explained).
std::string PostgreSqlProbeStatement(const SourceRelation& relation);

// The relation's columns are learned without the statement run, so that
// one that changes data is described without a change made, or a sequence
// or trigger it calls fired: the server explains its plan, which counts
// them, then prepares a statement that gives each a parameter of its type.

// "EXPLAIN (VERBOSE, FORMAT XML) probe": the plan, run nowhere.
std::string PostgreSqlExplainStatement(const SourceRelation& relation);

// The names of the columns of the plan's top node, from its output list
// (the first in the text, which may be cut after it): each item names a
// column of q; an item read otherwise is named by its place, from 1.
// Nothing where the text holds no output list.
std::optional<std::vector<std::string>> ReadExplainedColumns(std::string_view plan);

// "PREPARE qx_describe AS SELECT * FROM relation UNION ALL SELECT $1, $2
// ...", after the relation's WITH list: the server gives each parameter the
// type of the column it stands under.
std::string PostgreSqlPrepareStatement(const SourceRelation& relation, std::size_t columns);

// "DEALLOCATE qx_describe".
std::string PostgreSqlDeallocateStatement();

// A driver may read a statement that begins with SELECT or WITH through a
// cursor of its own (psqlODBC with its declare/fetch option), which the
// server declares for no statement that changes data. A statement of that
// form with one row and one number: how many of the session's cursors read
// it (1 where the driver declared one, else 0).
std::string PostgreSqlCursorProbe();

// Where the driver reads through a cursor, a statement that changes data
// runs once into a table of the session's, dropped with the transaction,
// which the cursor reads: "CREATE TEMPORARY TABLE qx_changed (c1, c2) ON
// COMMIT DROP AS SELECT * FROM relation", after the relation's WITH list;
// and that table as a relation.
std::string PostgreSqlChangedRowsStatement(const SourceRelation& relation, std::size_t columns);
SourceRelation PostgreSqlChangedRows();

// What the load needs of a column of the relation, by the type of its
// value.
enum class PreparedColumnKind { AsIs, Rewritten, Boolean };
struct LearnedColumn {
    std::string name;
    PreparedColumnKind kind = PreparedColumnKind::AsIs;
};

// A statement with one row and one text: a letter for each parameter of
// the prepared statement, in order ('t' a type the driver rewrites, 'b' a
// boolean, '-' any other).
std::string PostgreSqlPreparedColumnKinds();

// The kinds the answer to PostgreSqlPreparedColumnKinds spells; nothing for
// an answer that spells none.
std::optional<std::vector<PreparedColumnKind>> ReadPreparedColumnKinds(std::string_view answer);

// The columns of these SQL types are rewritten by the driver.
bool PostgreSqlDriverRewrites(Quorix::Odbc::SQLSMALLINT sqlType);

// Of a statement read as written, the columns of these SQL types arrive in a
// text the driver writes that cannot tell every value from another: a
// date's shows no era, a timestamp with time zone's no offset (and the
// driver describes it as any timestamp), an infinity or a year past 9999
// becomes a date of the driver's own.
bool PostgreSqlDriverTextHidesValues(Quorix::Odbc::SQLSMALLINT sqlType);

// The statement begins with CALL: a procedure that may end the transaction
// it runs in.
bool IsPostgreSqlCall(std::string_view statement, StatementDatabase database);

// The SQL types the driver describes a boolean as (text, or a bit).
bool PostgreSqlMayBeBoolean(Quorix::Odbc::SQLSMALLINT sqlType);

// A statement with one row for each of the statement's columns marked a
// candidate whose type is boolean (or a domain of it): the column's number,
// from 1. It reads no row of the statement, and the server resolves every
// candidate's type in one walk of the catalogue: "SELECT b.n FROM (SELECT
// 1) AS one LEFT JOIN (SELECT * FROM (statement) AS q LIMIT 0) AS q (c1,
// c2) ON true CROSS JOIN LATERAL (WITH RECURSIVE t (n, type) AS (... FROM
// (VALUES (2, pg_catalog.pg_typeof(q.c2))) AS c (n, type) ...) SELECT t.n
// FROM t WHERE t.type = bool) AS b", after the relation's WITH list.
std::string PostgreSqlBooleanProbe(const SourceRelation& relation, const std::vector<bool>& candidates);

// The statement with the columns marked cast to text on the server, and the
// booleans marked as their own text:
// "SELECT q.c1, CAST(q.c2 AS varchar), CASE WHEN q.c3 THEN 't' WHEN NOT q.c3
// THEN 'f' END FROM (statement) AS q (c1, c2, c3)", after the relation's
// WITH list.
std::string PostgreSqlTextStatement(const SourceRelation& relation, const std::vector<bool>& asText,
                                    const std::vector<bool>& booleans);
