#pragma once
// A row set of wide strings computed, one per row, from the rows of another
// row set.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "rdbms/IRowSet.h"
#include "rdbms/RowSet.h"

namespace Quorix::Dao {

// transform: a pointer to a const member function of Row returning a wide
// string, or a function object taking the row. The source is already on its
// first row.
template <typename Row, typename Fn>
RowSet<std::wstring> TransformRowSet(std::shared_ptr<IRowSet<Row>> source, Fn transform)
{
    class Transformed final : public IRowSet<std::wstring> {
    public:
        Transformed(Fn transform, std::shared_ptr<IRowSet<Row>> source)
            : transform_(std::move(transform)), source_(std::move(source))
        {
        }

        bool IsEnd() const override { return source_->IsEnd(); }
        bool IsEmpty() const override { return source_->IsEmpty(); }
        void MoveFirst() override { TakeCurrent(); }
        void MoveNext() override
        {
            source_->MoveNext();
            TakeCurrent();
        }
        const std::wstring& GetRow() const override
        {
            CheckNotAtEnd();
            return current_;
        }
        std::wstring& GetRow() override
        {
            CheckNotAtEnd();
            return current_;
        }

    private:
        void TakeCurrent()
        {
            if (!source_->IsEnd())
                current_ = std::invoke(transform_, std::as_const(source_->GetRow()));
        }
        void CheckNotAtEnd() const
        {
            if (IsEnd())
                throw std::runtime_error("At end of data");
        }

        Fn transform_;
        std::shared_ptr<IRowSet<Row>> source_;
        std::wstring current_;
    };

    return RowSet<std::wstring>(std::make_shared<Transformed>(std::move(transform), std::move(source)));
}

}  // namespace Quorix::Dao
