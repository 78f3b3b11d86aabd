/*
 * Keeps one table of ODBC functions as a macro that calls a row macro, passed in as X, once per
 * row. The row macro tests a cell with a filter: the filter's name and the cell are pasted into
 * the name of another macro, which ends as QX_ODBC_KEEP or QX_ODBC_DROP and takes the text in the
 * next pair of parentheses. Nothing is declared until some scope expands the table, so a wrong
 * cell shows up there. All rows form one logical line, so each line but the last ends in a
 * backslash and notes between rows are block comments.
 */
#pragma once
// The ODBC functions of the program, written once. Every place that names
// them is expanded from this list: the call interface (OdbcClientLib/QxOdbc.h)
// and its dispatcher, the back-end interface (IQxOdbcBackEnd) and the classes
// implementing it, the driver-manager table and the direct back end's
// forwarders, the bridge request codes and the bridge server's dispatch.
//
// A row: X(name, call, backEnd, manager, bridge, result, (parameters), (arguments))
//   call     the call interface has the function: `own` with rules of its
//            own in the dispatcher; `stmt` looked up as a statement and
//            passed unchanged to the back-end operation of the same name;
//            `no` not there.
//   backEnd  a back-end operation: `fwd` which the direct back end passes
//            unchanged to the driver-manager function of the same name;
//            `own` with work of its own in the direct back end; `no` none.
//   manager  `yes`: the driver-manager table binds a function of this name
//            and signature (found in the manager or its installer, or empty).
//   bridge   `code(n)`: the bridge carries the call as request code n; `no`
//            it does not.
// The types are the names of OdbcClientLib/QxOdbcSqlTypes.h as the expanding
// scope sees them; the list itself needs none of them.
//
// Expand with a macro of the same eight parameters and the filters below,
// for example a back-end declaration:
//   #define DECLARE(name, call, backEnd, manager, bridge, result, parameters, arguments)
//       QX_ODBC_IF_BACK_END(backEnd)(virtual result name parameters = 0;)
//   QX_ODBC_FUNCTIONS(DECLARE)

#define QX_ODBC_KEEP(...) __VA_ARGS__
// Variadic, like QX_ODBC_KEEP, because the text to emit can have commas of its own: those of a
// parameter list sit in nested parentheses, but the trailing comma of an enum or table entry does
// not. With a single named parameter such text would not expand.
#define QX_ODBC_DROP(...)
// The arguments of a row, without their parentheses.
#define QX_ODBC_ARGUMENTS(...) __VA_ARGS__

// The pasted name is scanned again together with the text that follows it. For SQLFetch,
// QX_ODBC_IF_CALL(stmt)(text) becomes QX_ODBC_IF_CALL_stmt(text), then QX_ODBC_KEEP(text), then
// text. The cell passes through the row macro first, where an ordinary argument is fully expanded,
// so a macro named own, stmt, fwd, yes, no or code in scope at the expansion would replace the
// cell and break the paste. A cell without a matching definition leaves an unknown name in the
// output; it does not drop the row.
#define QX_ODBC_IF_CALL(call) QX_ODBC_IF_CALL_##call
// Kept here but dropped by QX_ODBC_IF_STATEMENT_CALL: an `own` row still needs its declaration in
// the call interface, while its body has to be written separately. SQLFreeHandle is such a row
// without a back-end operation of its name, so its body cannot be a plain pass-through.
#define QX_ODBC_IF_CALL_own QX_ODBC_KEEP
// A `stmt` row is declared from the same cells as an `own` row, so changing a row from one word to
// the other alters how the call is dispatched but not the interface that callers see.
#define QX_ODBC_IF_CALL_stmt QX_ODBC_KEEP
// Rows that callers cannot reach by this name. Some are what the back end receives for a call of
// another name: SQLSetConnectOptionA, SQLColAttributesA and SQLSetConnectAttr are in the call
// interface, and their W counterparts are marked `no` here.
#define QX_ODBC_IF_CALL_no QX_ODBC_DROP

// Picks the rows whose dispatcher body can be generated from the cells alone. This works because
// each `stmt` row has `statement` as its first parameter, returns SQLRETURN and has a back-end
// operation with the same parameters. A new `stmt` row must keep all three, or the common lookup
// and pass-through would not fit it.
#define QX_ODBC_IF_STATEMENT_CALL(call) QX_ODBC_IF_STATEMENT_CALL_##call
// A generated body would clash with the separate one. SQLAllocStmt, for example, takes a
// connection and gives back a new statement, so there is no statement to look up on entry.
#define QX_ODBC_IF_STATEMENT_CALL_own QX_ODBC_DROP
// Even SQLBindParameter with its ten parameters fits, since the arguments cell repeats the
// parameter names in order. The two cells must stay in step: swapping cType and sqlType in the
// arguments, both SQLSMALLINT, would still compile and pass each value in the other's place.
#define QX_ODBC_IF_STATEMENT_CALL_stmt QX_ODBC_KEEP
#define QX_ODBC_IF_STATEMENT_CALL_no QX_ODBC_DROP

// Selects the operations of the back-end interface. When it declares pure virtual functions, as in
// the example above, a concrete implementing class must define each kept row, including rows
// without a request code such as SQLGetData, SQLDriversW and SQLNumParams. Adding a back-end
// operation therefore touches all implementations, not just the direct one.
#define QX_ODBC_IF_BACK_END(backEnd) QX_ODBC_IF_BACK_END_##backEnd
// In the table each `fwd` row also has `yes` in the manager cell, and a new one needs it as well:
// the forwarder calls the driver-manager entry of the same name, so with `no` there it would have
// no entry to call.
#define QX_ODBC_IF_BACK_END_fwd QX_ODBC_KEEP
// Rows whose direct version does more than pass the call on. For SQLConnectW the signatures differ
// too: the operation takes four parameters and the driver manager's function seven, so they stand
// in two rows of one name and the arguments cannot be forwarded one for one.
#define QX_ODBC_IF_BACK_END_own QX_ODBC_KEEP
// Keeps the second SQLConnectW row out of the interface, where it would add an overload with seven
// parameters. It also drops SQLFreeHandle, whose work is done by other operations chosen by the
// kind, and SQLSetEnvAttr, which is selected for the driver-manager table alone.
#define QX_ODBC_IF_BACK_END_no QX_ODBC_DROP

// Narrower than QX_ODBC_IF_BACK_END: it picks the rows whose body can be produced mechanically, as
// a call with the arguments cell. What the wider filter keeps and this one drops is exactly the
// `own` rows, for which a body must be supplied separately.
#define QX_ODBC_IF_FORWARDED(backEnd) QX_ODBC_IF_FORWARDED_##backEnd
// A forwarder has to take its return type from the result cell: SQLConfigDataSourceW returns BOOL
// while the other rows return SQLRETURN, so a fixed return type would be wrong for that row.
#define QX_ODBC_IF_FORWARDED_fwd QX_ODBC_KEEP
// Changing an `own` row such as SQLAllocEnv to `fwd` would generate a forwarder beside the
// existing body, and a plain forwarder would lose the extra step, here the request for ODBC 3
// behaviour.
#define QX_ODBC_IF_FORWARDED_own QX_ODBC_DROP
// Includes names such as SQLColAttributesA that are calls only: the back end receives them under
// another name, so a forwarder would implement an operation the interface does not have.
#define QX_ODBC_IF_FORWARDED_no QX_ODBC_DROP

// Independent of the back-end cell: SQLDriverConnectW and SQLSetEnvAttr have no back-end operation
// but are bound here. The result and parameters cells give the pointer type of an entry. They must
// match the real function exactly, since an address looked up by name carries no type for the
// compiler to check.
#define QX_ODBC_IF_MANAGER(manager) QX_ODBC_IF_MANAGER_##manager
// SQLConfigDataSourceW and SQLInstallerErrorW are kept here too, although they belong to the
// installer library. An entry can stay empty when neither library has the name, so a use of it
// must allow for that.
#define QX_ODBC_IF_MANAGER_yes QX_ODBC_KEEP
// Drops names that cannot be bound with the row's signature. The short SQLConnectW row is one: its
// pointer type would have four parameters while the driver manager's function takes seven, and a
// call through it would pass the arguments wrongly.
#define QX_ODBC_IF_MANAGER_no QX_ODBC_DROP

// The cell can be a word followed by a number in parentheses, and just its first token takes part
// in the paste. QX_ODBC_IF_BRIDGED(code(39)) becomes QX_ODBC_IF_BRIDGED_code(39), a macro call in
// its own right, which yields QX_ODBC_KEEP for the text behind it.
#define QX_ODBC_IF_BRIDGED(bridge) QX_ODBC_IF_BRIDGED_##bridge
// The number is ignored, so code(0), which belongs to SQLErrorA, is kept like the others; zero
// does not mean absent. Codes are written out, not counted from the row order, so rows can be
// moved freely, but changing a number changes the request on the channel and both ends must then
// be built from the same list.
#define QX_ODBC_IF_BRIDGED_code(n) QX_ODBC_KEEP
// Such a row can still be a back-end operation, and then the bridge's implementation has to answer
// it without sending a request, as SQLGetData does with SQL_ERROR.
#define QX_ODBC_IF_BRIDGED_no QX_ODBC_DROP
// The request code of a bridged row.
#define QX_ODBC_BRIDGE_CODE(bridge) QX_ODBC_BRIDGE_CODE_##bridge
// QX_ODBC_BRIDGE_CODE(code(39)) becomes QX_ODBC_BRIDGE_CODE_code(39) and then 39, a plain number
// usable as an enumerator value or case label. There is no form for `no`, so use it inside text
// guarded by QX_ODBC_IF_BRIDGED, which throws the leftover name away with the rest. The rows use 0
// to 39 without 11; each number must stay unique, as two rows sharing one would give duplicate
// case labels in a switch.
#define QX_ODBC_BRIDGE_CODE_code(n) n

// clang-format off
#define QX_ODBC_FUNCTIONS(X)                                                                                           \
    /* Environments and connections */                                                                                 \
    X(SQLFreeEnv,           own,  fwd, yes, code(4),  SQLRETURN, (SQLHENV environment), (environment))                 \
    X(SQLFreeConnect,       own,  fwd, yes, code(5),  SQLRETURN, (SQLHDBC connection), (connection))                   \
    /* Kind 1, 2 or 3 frees as SQLFreeEnv, SQLFreeConnect or SQLFreeStmt with SQL_DROP. */                             \
    X(SQLFreeHandle,        own,  no,  yes, no,       SQLRETURN, (SQLSMALLINT kind, SQLHANDLE handle), (kind, handle)) \
    /* The direct back end asks for ODBC 3 behaviour (a zero-row UPDATE or DELETE gives SQL_NO_DATA). */               \
    X(SQLAllocEnv,          own,  own, yes, code(6),  SQLRETURN, (SQLHENV* environment), (environment))                \
    X(SQLAllocConnect,      own,  fwd, yes, code(7),  SQLRETURN, (SQLHENV environment, SQLHDBC* connection),           \
      (environment, connection))                                                                                       \
    /* The back end's connect takes NUL-terminated texts; the driver manager's takes their lengths too. */             \
    X(SQLConnectW,          no,   own, no,  code(8),  SQLRETURN,                                                       \
      (SQLHDBC connection, const SQLWCHAR* dataSourceName, const SQLWCHAR* user, const SQLWCHAR* password),            \
      (connection, dataSourceName, user, password))                                                                    \
    X(SQLConnectW,          no,   no,  yes, no,       SQLRETURN,                                                       \
      (SQLHDBC connection, const SQLWCHAR* dataSourceName, SQLSMALLINT dataSourceNameLength, const SQLWCHAR* user,     \
       SQLSMALLINT userLength, const SQLWCHAR* password, SQLSMALLINT passwordLength),                                  \
      (connection, dataSourceName, dataSourceNameLength, user, userLength, password, passwordLength))                  \
    X(SQLConnectA,          no,   no,  yes, no,       SQLRETURN,                                                       \
      (SQLHDBC connection, SQLCHAR* dataSourceName, SQLSMALLINT dataSourceNameLength, SQLCHAR* user,                   \
       SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength),                                         \
      (connection, dataSourceName, dataSourceNameLength, user, userLength, password, passwordLength))                  \
    X(SQLDriverConnectW,    no,   no,  yes, no,       SQLRETURN,                                                       \
      (SQLHDBC connection, SQLHWND window, SQLWCHAR* inText, SQLSMALLINT inLength, SQLWCHAR* outText,                  \
       SQLSMALLINT outSize, SQLSMALLINT* outLength, SQLUSMALLINT completion),                                          \
      (connection, window, inText, inLength, outText, outSize, outLength, completion))                                 \
    X(SQLDisconnect,        own,  fwd, yes, code(9),  SQLRETURN, (SQLHDBC connection), (connection))                   \
    X(SQLFreeStmt,          own,  fwd, yes, code(10), SQLRETURN, (SQLHSTMT statement, SQLUSMALLINT option),            \
      (statement, option))                                                                                             \
    X(SQLDataSourcesW,      no,   fwd, yes, code(12), SQLRETURN,                                                       \
      (SQLHENV environment, SQLUSMALLINT direction, SQLWCHAR* name, SQLSMALLINT nameSize, SQLSMALLINT* nameLength,     \
       SQLWCHAR* description, SQLSMALLINT descriptionSize, SQLSMALLINT* descriptionLength),                            \
      (environment, direction, name, nameSize, nameLength, description, descriptionSize, descriptionLength))           \
    X(SQLDataSourcesA,      no,   no,  yes, no,       SQLRETURN,                                                       \
      (SQLHENV environment, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameSize, SQLSMALLINT* nameLength,      \
       SQLCHAR* description, SQLSMALLINT descriptionSize, SQLSMALLINT* descriptionLength),                             \
      (environment, direction, name, nameSize, nameLength, description, descriptionSize, descriptionLength))           \
    /* Statements */                                                                                                   \
    X(SQLAllocStmt,         own,  fwd, yes, code(13), SQLRETURN, (SQLHDBC connection, SQLHSTMT* statement),            \
      (connection, statement))                                                                                         \
    X(SQLFetch,             stmt, fwd, yes, code(39), SQLRETURN, (SQLHSTMT statement), (statement))                    \
    /* The bridge fetches rows ahead of its caller and carries no value after the fetch: it answers SQL_ERROR. */      \
    X(SQLGetData,           stmt, fwd, yes, no,       SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,             \
       SQLLEN* indicator),                                                                                             \
      (statement, column, cType, buffer, bufferLength, indicator))                                                     \
    X(SQLRowCount,          stmt, fwd, yes, code(15), SQLRETURN, (SQLHSTMT statement, SQLLEN* count), (statement, count)) \
    X(SQLMoreResults,       stmt, fwd, yes, code(16), SQLRETURN, (SQLHSTMT statement), (statement))                    \
    X(SQLCancel,            no,   fwd, yes, code(19), SQLRETURN, (SQLHSTMT statement), (statement))                    \
    X(SQLNumResultCols,     stmt, fwd, yes, code(20), SQLRETURN, (SQLHSTMT statement, SQLSMALLINT* count),             \
      (statement, count))                                                                                              \
    /* Only SQL_LOGIN_TIMEOUT is supported. Set before QxOdbcConnect, the option is kept and applied when the          \
       connection connects; the back end receives it as SQLSetConnectOptionW. */                                       \
    X(SQLSetConnectOptionA, own,  no,  no,  no,       SQLRETURN, (SQLHDBC connection, SQLUSMALLINT option, SQLULEN value), \
      (connection, option, value))                                                                                     \
    X(SQLSetConnectOptionW, no,   fwd, yes, code(31), SQLRETURN, (SQLHDBC connection, SQLUSMALLINT option, SQLULEN value), \
      (connection, option, value))                                                                                     \
    /* Reads (and consumes) the next diagnostic record of the first non-null of statement, connection, environment. */ \
    X(SQLErrorW,            own,  own, yes, code(1),  SQLRETURN,                                                       \
      (SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLWCHAR* state, SQLINTEGER* nativeError,          \
       SQLWCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength),                                        \
      (environment, connection, statement, state, nativeError, message, messageSize, messageLength))                   \
    X(SQLErrorA,            own,  own, yes, code(0),  SQLRETURN,                                                       \
      (SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR* state, SQLINTEGER* nativeError,           \
       SQLCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength),                                         \
      (environment, connection, statement, state, nativeError, message, messageSize, messageLength))                   \
    X(SQLExecDirectA,       stmt, fwd, yes, code(33), SQLRETURN, (SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length), \
      (statement, text, length))                                                                                       \
    X(SQLExecDirectW,       stmt, fwd, yes, code(34), SQLRETURN, (SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length), \
      (statement, text, length))                                                                                       \
    X(SQLBindCol,           stmt, fwd, yes, code(14), SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,             \
       SQLLEN* indicator),                                                                                             \
      (statement, column, cType, buffer, bufferLength, indicator))                                                     \
    X(SQLBindParameter,     stmt, fwd, yes, code(35), SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT inputOutputType, SQLSMALLINT cType, SQLSMALLINT sqlType,   \
       SQLULEN columnSize, SQLSMALLINT decimalDigits, SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator),      \
      (statement, number, inputOutputType, cType, sqlType, columnSize, decimalDigits, buffer, bufferLength, indicator)) \
    X(SQLGetInfoA,          own,  fwd, yes, code(2),  SQLRETURN,                                                       \
      (SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length),     \
      (connection, infoType, buffer, bufferSize, length))                                                              \
    X(SQLGetInfoW,          own,  fwd, yes, code(3),  SQLRETURN,                                                       \
      (SQLHDBC connection, SQLUSMALLINT infoType, SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length),     \
      (connection, infoType, buffer, bufferSize, length))                                                              \
    X(SQLColumnsW,          no,   fwd, yes, code(18), SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema, SQLSMALLINT schemaLength,   \
       SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* column, SQLSMALLINT columnLength),                          \
      (statement, catalog, catalogLength, schema, schemaLength, table, tableLength, column, columnLength))             \
    X(SQLColumnsA,          stmt, fwd, yes, code(17), SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,     \
       SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column, SQLSMALLINT columnLength),                            \
      (statement, catalog, catalogLength, schema, schemaLength, table, tableLength, column, columnLength))             \
    X(SQLDescribeParam,     no,   fwd, yes, code(21), SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT* sqlType, SQLULEN* size, SQLSMALLINT* decimalDigits,       \
       SQLSMALLINT* nullable),                                                                                         \
      (statement, number, sqlType, size, decimalDigits, nullable))                                                     \
    X(SQLPrepareW,          stmt, fwd, yes, code(22), SQLRETURN, (SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length), \
      (statement, text, length))                                                                                       \
    /* Only SQL_COLUMN_DISPLAY_SIZE is supported; the answer is in `number`. The back end receives the call as         \
       SQLColAttributesW. */                                                                                           \
    X(SQLColAttributesA,    own,  no,  no,  no,       SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT textSize,             \
       SQLSMALLINT* textLength, SQLLEN* number),                                                                       \
      (statement, column, field, text, textSize, textLength, number))                                                  \
    X(SQLColAttributesW,    no,   fwd, yes, code(23), SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT textSize,             \
       SQLSMALLINT* textLength, SQLLEN* number),                                                                       \
      (statement, column, field, text, textSize, textLength, number))                                                  \
    X(SQLDescribeColA,      stmt, fwd, yes, code(24), SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameSize, SQLSMALLINT* nameLength,          \
       SQLSMALLINT* sqlType, SQLULEN* columnSize, SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable),                  \
      (statement, column, name, nameSize, nameLength, sqlType, columnSize, decimalDigits, nullable))                   \
    X(SQLDescribeColW,      no,   fwd, yes, code(25), SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT nameSize, SQLSMALLINT* nameLength,         \
       SQLSMALLINT* sqlType, SQLULEN* columnSize, SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable),                  \
      (statement, column, name, nameSize, nameLength, sqlType, columnSize, decimalDigits, nullable))                   \
    X(SQLTablesW,           stmt, fwd, yes, code(26), SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema, SQLSMALLINT schemaLength,   \
       SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* tableType, SQLSMALLINT tableTypeLength),                    \
      (statement, catalog, catalogLength, schema, schemaLength, table, tableLength, tableType, tableTypeLength))       \
    /* Diagnostics */                                                                                                  \
    X(SQLGetDiagRecW,       own,  own, yes, code(28), SQLRETURN,                                                       \
      (SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state, SQLINTEGER* nativeError,               \
       SQLWCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength),                                        \
      (kind, handle, record, state, nativeError, message, messageSize, messageLength))                                 \
    X(SQLGetDiagRecA,       own,  own, yes, code(27), SQLRETURN,                                                       \
      (SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state, SQLINTEGER* nativeError,                \
       SQLCHAR* message, SQLSMALLINT messageSize, SQLSMALLINT* messageLength),                                         \
      (kind, handle, record, state, nativeError, message, messageSize, messageLength))                                 \
    X(SQLGetDiagFieldW,     no,   own, yes, code(30), SQLRETURN,                                                       \
      (SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER buffer,                   \
       SQLSMALLINT bufferSize, SQLSMALLINT* length),                                                                   \
      (kind, handle, record, field, buffer, bufferSize, length))                                                       \
    X(SQLGetDiagFieldA,     own,  own, yes, code(29), SQLRETURN,                                                       \
      (SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER buffer,                   \
       SQLSMALLINT bufferSize, SQLSMALLINT* length),                                                                   \
      (kind, handle, record, field, buffer, bufferSize, length))                                                       \
    /* Attributes, transactions and the installer */                                                                   \
    /* The bridge carries only SQL_ATTR_METADATA_ID; other attributes answer SQL_ERROR through it. */                  \
    X(SQLSetStmtAttrW,      stmt, fwd, yes, code(32), SQLRETURN,                                                       \
      (SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length),                                 \
      (statement, attribute, value, length))                                                                           \
    X(SQLDriversW,          no,   fwd, yes, no,       SQLRETURN,                                                       \
      (SQLHENV environment, SQLUSMALLINT direction, SQLWCHAR* description, SQLSMALLINT descriptionSize,                \
       SQLSMALLINT* descriptionLength, SQLWCHAR* attributes, SQLSMALLINT attributesSize,                               \
       SQLSMALLINT* attributesLength),                                                                                 \
      (environment, direction, description, descriptionSize, descriptionLength, attributes, attributesSize,            \
       attributesLength))                                                                                              \
    X(SQLConfigDataSourceW, no,   fwd, yes, no,       BOOL,                                                            \
      (SQLHWND window, WORD request, const SQLWCHAR* driver, const SQLWCHAR* attributes),                              \
      (window, request, driver, attributes))                                                                           \
    X(SQLInstallerErrorW,   no,   fwd, yes, no,       SQLRETURN,                                                       \
      (WORD errorNumber, DWORD* errorCode, SQLWCHAR* message, WORD messageSize, WORD* messageLength),                  \
      (errorNumber, errorCode, message, messageSize, messageLength))                                                   \
    /* Commits or rolls back the open transaction of a connected connection (kind SQL_HANDLE_DBC only). */             \
    X(SQLEndTran,           own,  fwd, yes, code(36), SQLRETURN,                                                       \
      (SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT completion), (kind, handle, completion))                        \
    X(SQLGetConnectAttrW,   no,   fwd, yes, code(37), SQLRETURN,                                                       \
      (SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength, SQLINTEGER* length),       \
      (connection, attribute, value, bufferLength, length))                                                            \
    /* Only SQL_ATTR_AUTOCOMMIT is supported, on a connected connection; the value is SQL_AUTOCOMMIT_ON or             \
       SQL_AUTOCOMMIT_OFF. The back end receives it as SQLSetConnectAttrW. */                                          \
    X(SQLSetConnectAttr,    own,  no,  no,  no,       SQLRETURN,                                                       \
      (SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length),                                 \
      (connection, attribute, value, length))                                                                          \
    X(SQLSetConnectAttrW,   no,   fwd, yes, code(38), SQLRETURN,                                                       \
      (SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length),                                 \
      (connection, attribute, value, length))                                                                          \
    X(SQLSetEnvAttr,        no,   no,  yes, no,       SQLRETURN,                                                       \
      (SQLHENV environment, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length),                                \
      (environment, attribute, value, length))                                                                         \
    X(SQLNumParams,         no,   fwd, yes, no,       SQLRETURN, (SQLHSTMT statement, SQLSMALLINT* count), (statement, count))
// clang-format on
