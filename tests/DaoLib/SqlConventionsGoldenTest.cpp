// The SQL text of every convention, for all four repository databases, as
// a table class writes it through the frame. Expected texts are given
// without the statement terminator, which each database's descriptor adds
// (";" everywhere but Oracle).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FakeRdbms.h"
#include "SampleTable.h"
#include "common/DatabaseTypes.h"

namespace Quorix::Dao::Testing {
namespace {

// Checks the exact SQL that a sample table class produces for SQL Server, Db2, Teradata and
// Oracle, without a database. One table maps an operation name to a call, another lists the
// statements expected for that name and database type, and the single test joins them by name. A
// recording statement collects what the call executes, and the list must match in number, order
// and text. The value -1 marks a case whose text is the same for the four databases, so it is
// written once and run four times.
constexpr int32_t kEveryDatabase = -1;

// The one-digit parts show whether zeros are padded, and the differing month and day show their
// order. The fraction is in nanoseconds and is cut to what a literal form carries: .123 for SQL
// Server and Teradata, .1234567 for Db2, nothing for Oracle.
const Rdbms::TIMESTAMP_STRUCT kChanged {2024, 3, 5, 7, 8, 9, 123456789};

// Leaves smp_note absent, so the expected INSERT has no such column. The negative number must come
// out unquoted and the text as 'x''y'.
SampleOptionalColumns SizeAndOwner()
{
    SampleOptionalColumns options;
    options.smp_size = -1;
    options.smp_owner = L"x'y";
    return options;
}

SampleOptionalColumns NoteOnly()
{
    SampleOptionalColumns options;
    options.smp_note = L"n";
    return options;
}

// The names are the join to the expected cases and must match them letter for letter. Some calls
// also check their result: Insert must return the 42 that the recording statement hands out as its
// row, and UpdateOptions without options must return false. For GetByName, 0 sorts ascending and
// -7 descending.
const std::map<std::string, std::function<void(ISampleTable&)>> kOperations = {
    {"Insert", [](ISampleTable& t) { EXPECT_EQ(t.Insert(L"O'Brien", L'A', kChanged), 42); }},
    {"GetByName ascending", [](ISampleTable& t) { t.GetByName(L"o'neil", 0); }},
    {"GetByName descending", [](ISampleTable& t) { t.GetByName(L"o'neil", -7); }},
    {"GetByKey", [](ISampleTable& t) { t.GetByKey(-5); }},
    {"GetByKeysAndStatuses",
     [](ISampleTable& t) {
         // Numbers are listed bare and texts quoted one by one, with an inner quote doubled, so B'
         // becomes 'B'''.
         t.GetByKeysAndStatuses({3, 4, 5}, {L"A", L"B'"});
     }},
    {"CountNamesContaining", [](ISampleTable& t) { t.CountNamesContaining(L"x"); }},
    {"NextKey", [](ISampleTable& t) { t.NextKey(); }},
    {"Touch", [](ISampleTable& t) { t.Touch(1234567, std::nullopt); }},
    {"DeleteStale", [](ISampleTable& t) { t.DeleteStale(); }},
    {"Archive", [](ISampleTable& t) { t.Archive(7); }},
    {"InsertWithOptions some", [](ISampleTable& t) { t.InsertWithOptions(9, SizeAndOwner()); }},
    {"InsertWithOptions none", [](ISampleTable& t) { t.InsertWithOptions(9, {}); }},
    {"UpdateOptions some", [](ISampleTable& t) { t.UpdateOptions(9, NoteOnly()); }},
    {"UpdateOptions none", [](ISampleTable& t) { EXPECT_FALSE(t.UpdateOptions(9, {})); }},
};

// One expected outcome: an operation, the database it applies to and the statements it must run.
struct GoldenCase {
    // Has to be a key of kOperations, otherwise the look-up in the test throws.
    std::string operation;
    // One of the DatabaseType values, or kEveryDatabase when the text does not depend on the
    // database.
    int32_t type;
    // In the order of execution and without terminator. An empty list demands that nothing is
    // executed.
    std::vector<std::wstring> statements;
};

// The common head of the row queries, including its closing line feed. It must stand before
// kGolden, whose initializer uses it, since objects at namespace scope in one file are initialized
// in order of definition.
const std::wstring kSelectRows = L"SELECT smp_key, smp_name, smp_status, smp_changed\nFROM dbo.qx_sample\n";

// A database is tested for an operation just when a case here names it or kEveryDatabase, so a new
// operation with differing texts needs one case for each database. Insert shows how far they
// differ: SQL Server returns the new key from a single batch, while the others run a second query
// for it. Inside that batch O'Brien is quoted twice, first to O''Brien and then to O''''Brien.
const GoldenCase kGolden[] = {
    // New-key handling, current time and timestamp literal form, by variant.
    {"Insert",
     DatabaseType::SqlServer,
     // The key goes through a table variable, as a table with a trigger
     // requires; the batch's quotes are doubled once more.
     {L"EXEC sp_executesql N'SET NOCOUNT ON; DECLARE @QxNewKey TABLE (k INT); "
      L"INSERT INTO dbo.qx_sample (smp_name, smp_status, smp_changed, smp_created)\n"
      L"OUTPUT INSERTED.smp_key INTO @QxNewKey VALUES (''O''''Brien'', ''A'', ''2024-03-05T07:08:09.123'', GETDATE()); "
      L"SELECT k FROM @QxNewKey'"}},
    {"Insert",
     DatabaseType::Db2,
     {L"INSERT INTO dbo.qx_sample (smp_name, smp_status, smp_changed, smp_created)\n"
      L"VALUES ('O''Brien', 'A', '2024-03-05 07:08:09.1234567', CURRENT TIMESTAMP)",
      L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
    {"Insert",
     DatabaseType::Teradata,
     {L"INSERT INTO dbo.qx_sample (smp_key, smp_name, smp_status, smp_changed, smp_created)\n"
      L"VALUES (NULL, 'O''Brien', 'A', '2024-03-05 07:08:09.123', CURRENT_TIMESTAMP)",
      L"SELECT smp_key\nFROM dbo.qx_sample\nWHERE UPPER(smp_name) = UPPER('O''Brien')"}},
    {"Insert",
     DatabaseType::Oracle,
     {L"INSERT INTO dbo.qx_sample (smp_key, smp_name, smp_status, smp_changed, smp_created)\n"
      L"VALUES (qx_sample_seq.nextval, 'O''Brien', 'A', "
      L"TO_DATE('2024-03-05 07:08:09', 'yyyy-mm-dd hh24:mi:ss'), SYSDATE)",
      L"SELECT qx_sample_seq.currval FROM dual"}},

    // Select list, case-blind comparison with the value unchanged, sort
    // direction, integers, IN lists.
    {"GetByName ascending",
     kEveryDatabase,
     {kSelectRows + L"WHERE UPPER(smp_name) = UPPER('o''neil')\nORDER BY smp_key ASC"}},
    {"GetByName descending",
     kEveryDatabase,
     {kSelectRows + L"WHERE UPPER(smp_name) = UPPER('o''neil')\nORDER BY smp_key DESC"}},
    {"GetByKey", kEveryDatabase, {kSelectRows + L"WHERE smp_key = -5"}},
    {"GetByKeysAndStatuses",
     kEveryDatabase,
     {kSelectRows + L"WHERE smp_key IN (3,4,5)\n  AND smp_status IN ('A','B''')"}},
    {"NextKey", kEveryDatabase, {L"SELECT MAX(smp_key)\nFROM dbo.qx_sample"}},

    // Position and length of a text.
    {"CountNamesContaining",
     DatabaseType::SqlServer,
     {L"SELECT COUNT(*)\nFROM dbo.qx_sample\nWHERE CHARINDEX('x', smp_name) > 0 AND LEN(smp_name) > 1"}},
    {"CountNamesContaining",
     DatabaseType::Db2,
     {L"SELECT COUNT(*)\nFROM dbo.qx_sample\nWHERE LOCATE('x', smp_name) > 0 AND LENGTH(smp_name) > 1"}},
    {"CountNamesContaining",
     DatabaseType::Teradata,
     {L"SELECT COUNT(*)\nFROM dbo.qx_sample\nWHERE POSITION('x' IN smp_name) > 0 AND CHARACTER_LENGTH(smp_name) > 1"}},
    {"CountNamesContaining",
     DatabaseType::Oracle,
     {L"SELECT COUNT(*)\nFROM dbo.qx_sample\nWHERE INSTR(smp_name, 'x') > 0 AND LENGTH(smp_name) > 1"}},

    // Current time, an absent value, concatenation.
    {"Touch",
     DatabaseType::SqlServer,
     {L"UPDATE dbo.qx_sample SET smp_changed = GETDATE(), smp_note = NULL, smp_label = CONCAT(smp_name, '*')\n"
      L"WHERE smp_key = 1234567"}},
    {"Touch",
     DatabaseType::Db2,
     {L"UPDATE dbo.qx_sample SET smp_changed = CURRENT TIMESTAMP, smp_note = NULL, smp_label = smp_name||'*'\n"
      L"WHERE smp_key = 1234567"}},
    {"Touch",
     DatabaseType::Teradata,
     {L"UPDATE dbo.qx_sample SET smp_changed = CURRENT_TIMESTAMP, smp_note = NULL, smp_label = smp_name||'*'\n"
      L"WHERE smp_key = 1234567"}},
    {"Touch",
     DatabaseType::Oracle,
     {L"UPDATE dbo.qx_sample SET smp_changed = SYSDATE, smp_note = NULL, smp_label = smp_name||'*'\n"
      L"WHERE smp_key = 1234567"}},

    // Now minus one day (Teradata: one second).
    {"DeleteStale", DatabaseType::SqlServer, {L"DELETE FROM dbo.qx_sample\nWHERE smp_changed < GETDATE() - 1"}},
    {"DeleteStale", DatabaseType::Db2, {L"DELETE FROM dbo.qx_sample\nWHERE smp_changed < CURRENT TIMESTAMP - 1 DAY"}},
    {"DeleteStale",
     DatabaseType::Teradata,
     {L"DELETE FROM dbo.qx_sample\nWHERE smp_changed < CURRENT_TIMESTAMP - INTERVAL '1' SECOND"}},
    {"DeleteStale", DatabaseType::Oracle, {L"DELETE FROM dbo.qx_sample\nWHERE smp_changed < SYSDATE - 1"}},

    // Deleting what a MERGE matches; a NULL timestamp in a value list.
    {"Archive",
     DatabaseType::SqlServer,
     {L"MERGE INTO dbo.qx_sample_archive a\nUSING (SELECT smp_key FROM dbo.qx_sample WHERE smp_key = 7) s\n"
      L"ON (a.sa_key = s.smp_key)\nWHEN MATCHED THEN DELETE "
      L"WHEN NOT MATCHED THEN INSERT (sa_key, sa_archived) VALUES (s.smp_key, NULL)"}},
    {"Archive",
     DatabaseType::Db2,
     {L"MERGE INTO dbo.qx_sample_archive a\nUSING (SELECT smp_key FROM dbo.qx_sample WHERE smp_key = 7) s\n"
      L"ON (a.sa_key = s.smp_key)\nWHEN MATCHED THEN DELETE "
      L"WHEN NOT MATCHED THEN INSERT (sa_key, sa_archived) VALUES (s.smp_key, CAST(NULL AS TIMESTAMP))"}},
    {"Archive",
     DatabaseType::Teradata,
     {L"MERGE INTO dbo.qx_sample_archive a\nUSING (SELECT smp_key FROM dbo.qx_sample WHERE smp_key = 7) s\n"
      L"ON (a.sa_key = s.smp_key)\nWHEN MATCHED THEN DELETE "
      L"WHEN NOT MATCHED THEN INSERT (sa_key, sa_archived) VALUES (s.smp_key, NULL)"}},
    {"Archive",
     DatabaseType::Oracle,
     {L"MERGE INTO dbo.qx_sample_archive a\nUSING (SELECT smp_key FROM dbo.qx_sample WHERE smp_key = 7) s\n"
      L"ON (a.sa_key = s.smp_key)\nWHEN MATCHED THEN UPDATE set a.sa_archived = a.sa_archived DELETE WHERE 1=1 "
      L"WHEN NOT MATCHED THEN INSERT (sa_key, sa_archived) VALUES (s.smp_key, NULL)"}},

    // Optional columns: only the present members, with the line-feed prefix;
    // an UPDATE without any is not run at all.
    {"InsertWithOptions some",
     kEveryDatabase,
     {L"INSERT INTO dbo.qx_sample (smp_key, \n    smp_size, \n    smp_owner) VALUES (9, \n    -1, \n    'x''y')"}},
    {"InsertWithOptions none", kEveryDatabase, {L"INSERT INTO dbo.qx_sample (smp_key) VALUES (9)"}},
    {"UpdateOptions some", kEveryDatabase, {L"UPDATE dbo.qx_sample SET\n    smp_note = 'n'\nWHERE smp_key = 9"}},
    {"UpdateOptions none", kEveryDatabase, {}},
};

// Adds the terminator that the expected texts leave out: a semicolon, or nothing for Oracle. An
// empty list stays empty, so a case that expects no statement still does.
std::vector<std::wstring> Terminated(const std::vector<std::wstring>& statements, int32_t type)
{
    std::vector<std::wstring> result;
    for (const std::wstring& statement : statements)
        result.push_back(statement + (type == DatabaseType::Oracle ? L"" : L";"));
    return result;
}

TEST(SqlConventions, GoldenTextsOfEveryDatabase)
{
    for (const GoldenCase& golden : kGolden) {
        // Turns the case into the list of types to run, either the four databases or just the one
        // it names.
        const std::vector<int32_t> types = golden.type == kEveryDatabase
            ? std::vector<int32_t> {DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Teradata,
                                    DatabaseType::Oracle}
            : std::vector<int32_t> {golden.type};
        for (int32_t type : types) {
            // Many runs share the comparison below, so the trace names the operation and the type
            // in a failure message.
            SCOPED_TRACE(golden.operation + " on repository type " + std::to_string(type));
            // The prefix dbo. must appear before the table names in the expected texts. The Oracle
            // sequence in the Insert case is written without it.
            const FakeRepository repository = FakeRepository::OfType(type, L"dbo.");
            // A new recorder for each run, so that statements from an earlier operation or
            // database cannot mix into the comparison.
            auto statement = std::make_shared<RecordingStatement>();
            // One row with one column answers the queries, which is where Insert gets the key 42
            // from, whichever way the database reports new keys.
            statement->rows = {{42}};
            // Select picks the creator of the class variant for this type, which is then called
            // with the repository and the recorder.
            std::shared_ptr<ISampleTable> table = SampleTableChoice::Select<ISampleTable>(type)(repository, statement);

            kOperations.at(golden.operation)(*table);

            // Compares whole lists, so an additional, missing or reordered statement fails as well
            // as a differing text.
            EXPECT_EQ(statement->executed, Terminated(golden.statements, type));
        }
    }
}

}  // namespace
}  // namespace Quorix::Dao::Testing
