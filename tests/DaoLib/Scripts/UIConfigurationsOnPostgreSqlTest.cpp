// UI configurations on the PostgreSQL fixture: case-blind lookups and
// updates, and documents of any length read whole, which rests on the driver
// telling a cut value's whole length; the SQLite driver is asked too.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Scripts/UIConfigurationsTable.h"
#include "rdbms/ExceptionBase.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

// Each test starts with a table object on the PostgreSQL connection and with no configurations.
class UIConfigurationsOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    void SetUp() override
    {
        UseTables();
        factory = FactoryFor(DatabaseType::SqlServer);
        table = factory->CreateUIConfigurationsTable(nullptr);
    }

    // Returns nullopt both when no configuration has the name and when its document is null; a
    // test that must tell these apart has to look up the configuration as well.
    std::optional<std::wstring> Document(const std::wstring& name)
    {
        std::optional<UIConfigurationsJsonTableRow> row = table->GetJsonByName(name);
        if (!row || row->uc_config_json.IsNull())
            return std::nullopt;
        return Rdbms::ToWString(row->uc_config_json);
    }

    std::shared_ptr<IUIConfigurationsTable> table;
};

TEST_F(UIConfigurationsOnPostgreSql, ConfigurationsAreFoundAndChangedByNameWithoutRegardToCase)
{
    RowSet<UIConfigurationsTableRow> empty = table->List();
    EXPECT_TRUE(empty->IsEmpty() && empty->IsEnd());

    // The two rows get the keys 1 and 2 in the order of insertion; the update and deletions by key
    // further down rely on that.
    table->Insert(L"Conn", L"connection", L"it's");
    table->Insert(L"Load", L"table", L"");
    std::vector<std::wstring> names;
    for (const UIConfigurationsTableRow& row : table->List())
        names.push_back(std::to_wstring(row.uc_key.GetValue()) + L":" + Rdbms::ToWString(row.uc_name));
    EXPECT_EQ(names, (std::vector<std::wstring> {L"1:Conn", L"2:Load"}));

    std::optional<UIConfigurationsTableRow> conn = table->GetByName(L"cONN");
    ASSERT_TRUE(conn);
    EXPECT_EQ(Rdbms::ToWString(conn->uc_description), L"it's");
    // The configuration was found just above, so nullopt here can only mean a null document.
    EXPECT_FALSE(Document(L"conn")) << "no document yet";
    EXPECT_FALSE(table->GetByName(L"nobody"));

    // Sets type, description and document together, but not the name: "CONN" finds the row and
    // "Conn" stays stored.
    EXPECT_TRUE(table->UpdateJsonByName(L"CONN", L"t'", L"d", L"{\"name\": \"it's\"}"));
    EXPECT_FALSE(table->UpdateJsonByName(L"nobody", L"t", L"d", L"{}"));
    EXPECT_EQ(pg.Query("SELECT uc_name, uc_type, uc_description, uc_config_json FROM qx_ui_config ORDER BY uc_key"),
              (Rows {{"Conn", "t'", "d", "{\"name\": \"it's\"}"}, {"Load", "table", "", "NULL"}}))
        << "the stored name keeps its case";

    // Update goes by key and can change the name, so the document is looked up under the new one
    // below.
    table->Update(1, L"Connection", L"c", L"e");
    // Deleting a key that isn't there is no error and removes nothing.
    table->Delete(99);
    EXPECT_EQ(Document(L"connection"), L"{\"name\": \"it's\"}") << "the document stays";
    table->Delete(2);
    EXPECT_EQ(pg.Query("SELECT uc_name, uc_type, uc_description FROM qx_ui_config"), (Rows {{"Connection", "c", "e"}}));
}

TEST_F(UIConfigurationsOnPostgreSql, DocumentsOfAnyLengthAreReadWhole)
{
    table->Insert(L"Conn", L"connection", L"");
    // Characters outside the basic plane take two UTF-16 units each.
    const std::wstring documents[] = {
        std::wstring(40000, L'x'),
        L"[" + std::wstring(40000, L'é') + L"]",
        L"{'" + std::wstring(30000, L'\U0001F600') + L"'}",
    };
    // One configuration takes each document in turn. The lengths are 40000, 40002 and 30004
    // characters, the last being 60004 UTF-16 units because each emoji takes two.
    for (const std::wstring& document : documents) {
        // Names the failing case by its length, as the text itself would be far too long.
        SCOPED_TRACE(document.size());
        // Stops at a failed update, since the read would then be compared with the document of the
        // round before.
        ASSERT_TRUE(table->UpdateJsonByName(L"conn", L"t", L"d", document));
        EXPECT_EQ(Document(L"CONN"), document);
    }
}

// Inserting both names succeeds; it is the lookups and the update by name that refuse to choose
// between the two rows.
TEST_F(UIConfigurationsOnPostgreSql, ANameTwoConfigurationsShareUpToCaseIsRefused)
{
    table->Insert(L"Conn", L"connection", L"");
    table->Insert(L"CONN", L"connection", L"");
    // Each document becomes its own row's name, so the last check can tell whether either was
    // overwritten.
    pg.Execute("UPDATE qx_ui_config SET uc_config_json = uc_name");

    EXPECT_THROW(table->GetByName(L"conn"), std::runtime_error);
    EXPECT_THROW(table->GetJsonByName(L"conn"), std::runtime_error);
    // The update reports the clash with the database layer's exception type, not by returning
    // false as it does for an unknown name.
    EXPECT_THROW(table->UpdateJsonByName(L"conn", L"t", L"d", L"{}"), Rdbms::ExceptionBase);
    EXPECT_EQ(pg.Query("SELECT uc_config_json FROM qx_ui_config ORDER BY uc_key"), (Rows {{"Conn"}, {"CONN"}}))
        << "neither document overwritten";
}

// This test has no fixture class, so it sets up the ODBC environment, the table and the global
// settings itself.
TEST(UIConfigurationsOnSqlite, DocumentsOfAnyLengthAreReadWhole)
{
    qxtest::UseOdbcFixture();
    qxtest::FixtureConnection sqlite {qxtest::SqliteDsn};
    // A database in memory, attached to this connection only, leaves the
    // shared file alone.
    sqlite.Execute("ATTACH DATABASE ':memory:' AS dao_ui");
    sqlite.Execute("CREATE TABLE dao_ui.qx_ui_config (uc_key INTEGER PRIMARY KEY, uc_name varchar(64), uc_type "
                   "varchar(64), uc_description varchar(256), uc_config_json text)");
    // The prefix "dao_ui." leads the table's statements to the attached database instead of the
    // shared file.
    InitialiseGlobalStatics(qxtest::SqliteDsn, "", "", "", "dao_ui.", DatabaseType::SqlServer, 1);
    // The factory has to work on this very connection, because the attached database can't be seen
    // from another one.
    SingleConnectionDaoFactory factory(sqlite.Environment(), sqlite.Handle());
    std::shared_ptr<IUIConfigurationsTable> table = factory.CreateUIConfigurationsTable(nullptr);
    table->Insert(L"Conn", L"connection", L"");
    // 50002 characters, well past the 40000 that are read in one go.
    const std::wstring document = L"[" + std::wstring(50000, L'é') + L"]";
    ASSERT_TRUE(table->UpdateJsonByName(L"conn", L"t", L"d", document));
    std::optional<UIConfigurationsJsonTableRow> row = table->GetJsonByName(L"CONN");
    ASSERT_TRUE(row);
    EXPECT_EQ(Rdbms::ToWString(row->uc_config_json), document);
}

}  // namespace
}  // namespace Quorix::Dao::Testing
