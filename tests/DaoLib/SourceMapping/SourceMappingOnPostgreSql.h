#pragma once
// The source-mapping tables on the PostgreSQL fixture, in the Teradata
// dialect (which PostgreSQL runs, MERGE included): each test gets a schema
// of its own with the sandbox tables and the area tables it names, and a
// factory on the fixture's connection.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DaoLib/ColumnValues.h"
#include "DaoLib/SingleConnectionDaoFactory.h"
#include "common/MetaConnectionSettings.h"
#include "tests/DaoLib/RepositorySchema.h"

namespace Quorix::Dao::Testing {

using Rows = std::vector<std::vector<std::string>>;

class SourceMappingOnPostgreSql : public testing::Test {
protected:
    static void SetUpTestSuite() { qxtest::UseOdbcFixture(); }

    // tableFiles: SQL files of this folder besides source_mappings.sql, such
    // as "object_tables.sql".
    void UseTables(const std::vector<std::string>& tableFiles = {})
    {
        std::vector<std::string> paths {std::string(QX_SOURCE_MAPPING_SQL_DIR "/source_mappings.sql")};
        for (const std::string& file : tableFiles)
            paths.push_back(std::string(QX_SOURCE_MAPPING_SQL_DIR "/") + file);
        schema = std::make_unique<RepositorySchema>(pg, SchemaForCurrentTest(), paths);
        InitialiseGlobalStatics(qxtest::PgDsn, qxtest::PgUser, "", "postgres", schema->Prefix(), 4, 1);
        factory = std::make_unique<SingleConnectionDaoFactory>(pg.Environment(), pg.Handle());
    }

    template <class Row, class Column> static std::vector<int32_t> Numbers(RowSet<Row> rows, Column column)
    {
        return CollectRows(rows, [column](const Row& row) { return ValueOr(row.*column, -999); });
    }
    template <class Row, class Column> static std::multiset<int32_t> NumberSet(RowSet<Row> rows, Column column)
    {
        const std::vector<int32_t> numbers = Numbers(std::move(rows), column);
        return {numbers.begin(), numbers.end()};
    }

    qxtest::FixtureConnection pg {qxtest::PgDsn};
    std::unique_ptr<RepositorySchema> schema;
    std::unique_ptr<SingleConnectionDaoFactory> factory;
};

// Gives every column of a values record a value of its own, each text as
// long as its column takes and holding a quote, and checks a row read back
// against them.
class FullWidthValues {
public:
    void Fill(int32_t& value, std::wstring_view column)
    {
        value = 1000 + static_cast<int32_t>(m_numbers.size());
        m_numbers[std::wstring(column)] = value;
    }
    void Fill(std::wstring& value, std::wstring_view column, size_t width)
    {
        const wchar_t letter = static_cast<wchar_t>(L'A' + m_texts.size() % 26);
        value = width == 1 ? std::wstring(1, letter) : L"'" + std::wstring(column);
        value.resize(width, letter);
        m_texts[std::wstring(column)] = value;
    }

    // Every column but the unchecked ones holds its value.
    void ExpectRow(const ColumnDescriptors& columns, const std::set<std::wstring>& unchecked = {}) const
    {
        for (const ColumnDescriptor& column : columns) {
            if (unchecked.count(column.columnName))
                continue;
            SCOPED_TRACE(std::string(column.columnName.begin(), column.columnName.end()));
            if (auto* text = dynamic_cast<TextColumn*>(column.buffer))
                EXPECT_EQ(Rdbms::ToWString(*text), m_texts.at(column.columnName));
            else
                EXPECT_EQ(dynamic_cast<IntegerColumn&>(*column.buffer).GetValue(), m_numbers.at(column.columnName));
        }
    }

private:
    std::map<std::wstring, int32_t> m_numbers;
    std::map<std::wstring, std::wstring> m_texts;
};

#define QX_FILL(kind, column, ...) filler.Fill(values.column, L"" #column __VA_OPT__(, __VA_ARGS__));

}  // namespace Quorix::Dao::Testing
