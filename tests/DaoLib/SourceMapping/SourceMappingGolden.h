#pragma once
// What the source-mapping golden tests share: the column lists written out,
// and a run that records the executions together with the transaction calls
// of the statement's connection.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {

// "p_doc_1" to "p_doc_16", each followed by the separator but the last.
inline std::wstring Docs(const std::wstring& prefix, const std::wstring& separator = L", ")
{
    std::wstring docs;
    for (int n = 1; n <= 16; ++n)
        docs += prefix + L"_doc_" + std::to_wstring(n) + (n < 16 ? separator : L"");
    return docs;
}

// n empty text literals joined with ", ".
inline std::wstring Empties(int n)
{
    std::wstring text;
    for (int i = 0; i < n; ++i)
        text += i == 0 ? L"''" : L", ''";
    return text;
}

// The columns of a source mapping after its key, and its whole row.
inline const std::wstring kTabColumns = L"smt_parent_obj_key, smt_table_name, smt_short_name, smt_description, "
                                        L"smt_build_key, smt_update_key, smt_gen_spec, smt_where, smt_attributes, " +
    Docs(L"smt");
inline const std::wstring kTabRow = L"smt_source_mapping_key, " + kTabColumns;

// The 25 columns a column row copies, and its whole row.
inline const std::wstring kColCopied = L"smc_src_table, smc_src_column, smc_transform_type, smc_transform_model, "
                                       L"smc_transform_code, smc_join_flag, smc_src_strategy, smc_pre_join_source, "
                                       L"smc_attributes, " +
    Docs(L"smc");
inline const std::wstring kColRow = L"smc_source_mapping_key, smc_parent_col_key, " + kColCopied;

// Runs an operation on a kind made on a statement of the factory's
// connection, with the statement's answers given; returns the executions
// ("Execute <sql>") and the connection's transaction calls in order.
template <class Interface>
std::vector<std::wstring> RecordedCalls(int32_t type, const Creation<Interface>& create,
                                        const std::function<void(Interface&)>& run,
                                        std::deque<Rdbms::StatementResult> results = {})
{
    RecordingFactory factory(type);
    auto statement = std::static_pointer_cast<RecordingStatement>(factory.connection->CreateStatement());
    statement->executeResults = std::move(results);
    std::shared_ptr<Interface> table = create(factory, statement);
    run(*table);
    std::vector<std::wstring> calls;
    for (const std::wstring& call : statement->calls) {
        if (call.starts_with(L"Execute") || call.ends_with(L"Transaction"))
            calls.push_back(call);
    }
    return calls;
}

}  // namespace Quorix::Dao::Testing
