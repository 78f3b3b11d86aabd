#include "tasks/ScriptLineSource.h"

#include "DaoLib/MetadataDaoFactory.h"
#include "DaoLib/Scripts/ScrLineTable.h"
#include "DaoLib/Work/WrkTaskScrLineTable.h"
#include "rdbms/TransformRowSet.h"

using Quorix::Dao::MetadataDaoFactory;
using Quorix::Dao::RowSet;

ScriptLineSource ReadWorkTaskScriptLines(MetadataDaoFactory& factory, const int32_t& jobKey, const int32_t& taskKey,
                                         const int32_t& sequence)
{
    return [&factory, &jobKey, &taskKey, &sequence]() -> RowSet<std::wstring> {
        using Row = Quorix::Dao::WrkTaskScrLineTableRow;
        // The table object may go at once: the row set keeps its statement.
        RowSet<Row> rows =
            factory.CreateWrkTaskScrLineTable(nullptr)->GetByJobKeyTaskKeyAndSequence(jobKey, taskKey, sequence);
        return Quorix::Dao::TransformRowSet<Row>(rows, &Row::GetLine);
    };
}

ScriptLineSource ReadScriptLines(MetadataDaoFactory& factory, const int32_t& scriptKey)
{
    return [&factory, &scriptKey]() -> RowSet<std::wstring> {
        using Row = Quorix::Dao::ScrLineTableRow;
        RowSet<Row> rows = factory.CreateScrLineTable(nullptr)->GetByObjectKey(scriptKey);
        return Quorix::Dao::TransformRowSet<Row>(rows, &Row::GetLine);
    };
}
