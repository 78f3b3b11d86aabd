// Repository parameters and the API audit log on the PostgreSQL fixture.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "DaoLib/Scripts/DssParameterTable.h"
#include "DaoLib/Scripts/ZivCliAuditLogTable.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

using ParametersAndAuditLogOnPostgreSql = RepositoryOnPostgreSql;

// Names keep the spelling they were inserted with, while lookup, update, rename and delete match
// them in another case.
TEST_F(ParametersAndAuditLogOnPostgreSql, ParametersAreFoundByNameWithoutRegardToCase)
{
    UseTables();
    factory = FactoryFor(DatabaseType::SqlServer);
    std::shared_ptr<IDssParameterTable> table = factory->CreateDssParameterTable(nullptr);
    // Leaves value and comment out, so both must read back as NULL.
    table->Insert(L"it's", std::nullopt, std::nullopt);
    table->Insert(L"beta", L"v'1", L"c");
    // An empty value is not a missing one: the query below shows it as an empty text, while it's
    // has NULL.
    table->Insert(L"alpha", L"", std::nullopt);

    std::vector<std::wstring> names;
    for (const DssParameterTableRow& row : table->List())
        names.push_back(Rdbms::ToWString(row.dss_parameter_name));
    // The rows went in as it's, beta, alpha, so this order comes from List and not from insertion.
    EXPECT_EQ(names, (std::vector<std::wstring> {L"alpha", L"beta", L"it's"}));

    RowSet<DssParameterTableRow> found = table->GetByName(L"IT'S");
    // Stops the test here if nothing was found, since GetRow below needs a row.
    ASSERT_FALSE(found->IsEmpty());
    EXPECT_TRUE(found->GetRow().dss_parameter_value.IsNull());
    EXPECT_TRUE(found->GetRow().dss_parameter_comments.IsNull());

    // An absent argument leaves its column alone: it's gains a comment and keeps its NULL value,
    // and beta below gets v2 but keeps the comment c.
    table->Update(L"IT'S", std::nullopt, L"note");
    table->Update(L"Beta", L"v2", std::nullopt);
    table->Update(L"alpha", std::nullopt, std::nullopt);
    // An unknown name is neither an error nor a reason to add a row.
    table->Update(L"nobody", L"x", L"y");
    EXPECT_EQ(pg.Query("SELECT * FROM dss_parameter ORDER BY dss_parameter_name"),
              (Rows {{"alpha", "", "NULL", "NULL"}, {"beta", "v2", "c", "NULL"}, {"it's", "NULL", "note", "NULL"}}));

    table->Rename(L"IT'S", L"gamma");
    table->Delete(L"ALPHA");
    table->Delete(L"nobody");
    EXPECT_EQ(pg.Query("SELECT dss_parameter_name FROM dss_parameter ORDER BY 1"), (Rows {{"beta"}, {"gamma"}}));
    // After the rename the old name must no longer find the row.
    EXPECT_TRUE(table->GetByName(L"it's")->IsEmpty());
}

// 06:07:08 and 123456789 nanoseconds.
const Rdbms::TIMESTAMP_STRUCT kStarted {2024, 3, 5, 6, 7, 8, 123456789};
// One second after kStarted and without a fraction, so it reads back as plain 06:07:09.
const Rdbms::TIMESTAMP_STRUCT kFinished {2024, 3, 5, 6, 7, 9, 0};

std::vector<std::wstring> Names(RowSet<ZivCliAuditLogTableRow> rows)
{
    std::vector<std::wstring> names;
    for (const ZivCliAuditLogTableRow& row : rows)
        names.push_back(Rdbms::ToWString(row.zaal_name));
    // Makes the result independent of row order. The comparison goes by character code, so Load
    // comes before orphan and step.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ParametersAndAuditLogOnPostgreSql, AuditEntriesNestUnderTheirParent)
{
    UseTables({"Scripts/ApiAuditLog.sql"});
    factory = FactoryFor(DatabaseType::SqlServer);
    std::shared_ptr<IZivCliAuditLogTable> table = factory->CreateZivCliAuditLogTable(nullptr);
    table->Insert(L"Load", L"it's", kStarted, kFinished, 0, L"o'k", 3, 2, 1);
    RowSet<ZivCliAuditLogTableRow> roots = table->GetByName(L"LOAD");
    ASSERT_FALSE(roots->IsEmpty());
    // The database assigns the key, so the test reads it back by name before it can add a child.
    const int32_t root = roots->GetRow().zaal_key.GetValue();
    EXPECT_TRUE(roots->GetRow().zaal_parent_key.IsNull());
    EXPECT_EQ(Rdbms::ToWString(roots->GetRow().zaal_result_message), L"o'k");

    table->InsertChild(root, L"step", L"", kStarted, kFinished, -2, L"", 0, 0, 0);
    // No entry has this parent key. The row is still accepted and listed, but must not appear
    // under root.
    table->InsertChild(root + 100, L"orphan", L"", kStarted, kFinished, 1, L"", 0, 0, 0);

    EXPECT_EQ(Names(table->GetByParentKey(root)), std::vector<std::wstring> {L"step"});
    // Looking up by key returns the entry itself, without its children.
    EXPECT_EQ(Names(table->GetByKey(root)), std::vector<std::wstring> {L"Load"});
    EXPECT_EQ(Names(table->List()), (std::vector<std::wstring> {L"Load", L"orphan", L"step"}));
    EXPECT_EQ(pg.Query("SELECT zaal_time_started, zaal_time_finished, zaal_result_code, zaal_num_inserted, "
                       "zaal_num_updated, zaal_num_deleted FROM qx_ziv_api_audit_log WHERE zaal_name = 'Load'"),
              (Rows {{"2024-03-05 06:07:08.123", "2024-03-05 06:07:09", "0", "3", "2", "1"}}));
}

// Both entries get the same start time of 123456789 nanoseconds; only the dialect that writes it
// differs.
TEST_F(ParametersAndAuditLogOnPostgreSql, ADb2EntryKeepsMoreOfTheFractionOfASecond)
{
    UseTables({"Scripts/ApiAuditLog.sql"});
    // The Db2 text carries seven digits, .1234567, which is stored as .123457.
    FactoryFor(DatabaseType::Db2)
        ->CreateZivCliAuditLogTable(nullptr)
        ->Insert(L"db2", L"", kStarted, kFinished, 0, L"", 0, 0, 0);
    // The SQL Server text carries three digits, so .123 is all that can be stored.
    FactoryFor(DatabaseType::SqlServer)
        ->CreateZivCliAuditLogTable(nullptr)
        ->Insert(L"mss", L"", kStarted, kFinished, 0, L"", 0, 0, 0);
    // PostgreSQL keeps microseconds: seven digits round to six.
    EXPECT_EQ(pg.Query("SELECT zaal_name, zaal_time_started FROM qx_ziv_api_audit_log ORDER BY zaal_name"),
              (Rows {{"db2", "2024-03-05 06:07:08.123457"}, {"mss", "2024-03-05 06:07:08.123"}}));
}

}  // namespace
}  // namespace Quorix::Dao::Testing
