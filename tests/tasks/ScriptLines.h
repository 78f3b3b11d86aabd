#pragma once
// A line source over lines held in memory, as the writer reads them.

#include "rdbms/IRowSet.h"
#include "tasks/ScriptLineSource.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class InMemoryLines final : public Quorix::Dao::IRowSet<std::wstring> {
public:
    explicit InMemoryLines(std::vector<std::wstring> lines) : lines_(std::move(lines)) { }
    bool IsEnd() const override { return next_ >= lines_.size(); }
    bool IsEmpty() const override { return lines_.empty(); }
    void MoveFirst() override { }
    void MoveNext() override
    {
        if (IsEnd())
            throw std::runtime_error("Reached the end of data -- can't move next");
        ++next_;
    }
    const std::wstring& GetRow() const override { return lines_.at(next_); }
    std::wstring& GetRow() override { return lines_.at(next_); }

private:
    std::vector<std::wstring> lines_;
    size_t next_ = 0;
};

inline ScriptLineSource LinesOf(std::vector<std::wstring> lines)
{
    return [lines] { return Quorix::Dao::RowSet<std::wstring>(std::make_shared<InMemoryLines>(lines)); };
}
