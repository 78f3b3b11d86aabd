#pragma once
// Values for the source-mapping tables' round trips on PostgreSQL.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DaoLib/ColumnValues.h"
#include "DaoLib/RowDeclaration.h"

namespace Quorix::Dao::Testing {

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
