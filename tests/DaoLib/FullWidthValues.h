#pragma once
// Values for a table class's round trip on a real database: every column of
// a values record gets a value of its own, each text as long as its column
// takes and holding a quote, and a row read back is checked against them.
//
//   StageColValues values;
//   FullWidthValues filler;
//   QX_STAGE_COL_COLUMNS(QX_FILL)

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/RowValues.h"

namespace Quorix::Dao::Testing {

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
    void Fill(TimestampValue& value, std::wstring_view column)
    {
        const auto day = static_cast<Rdbms::SQLUSMALLINT>(1 + m_timestamps.size());
        value = Rdbms::TIMESTAMP_STRUCT {2020, 1, day, 23, 59, 58, 0};
        m_timestamps[std::wstring(column)] = day;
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
            else if (auto* number = dynamic_cast<IntegerColumn*>(column.buffer))
                EXPECT_EQ(number->GetValue(), m_numbers.at(column.columnName));
            else
                EXPECT_EQ(dynamic_cast<TimestampColumn&>(*column.buffer).GetValue().day,
                          m_timestamps.at(column.columnName));
        }
    }

private:
    std::map<std::wstring, int32_t> m_numbers;
    std::map<std::wstring, std::wstring> m_texts;
    std::map<std::wstring, Rdbms::SQLUSMALLINT> m_timestamps;
};

#define QX_FILL(kind, column, ...) filler.Fill(values.column, L"" #column __VA_OPT__(, __VA_ARGS__));

}  // namespace Quorix::Dao::Testing
