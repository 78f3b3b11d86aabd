/*
 * Reads an object's description and its columns' descriptions from the repository. Both reads take
 * the same steps: clear the output, acquire a statement, bind the result columns, execute, then
 * fetch. The returned RepositoryRead tells a missing statement from a failed read, and finding no
 * rows counts as a successful read.
 */
#include "repository/ObjectDescriptionReads.h"

#include "repository/RepositoryStatement.h"
#include "repository/TargetObjectQueries.h"

namespace {
// Each size is one more than the longest text kept, so 257 leaves 256 characters.
constexpr size_t descriptionSize = 257;
constexpr size_t columnNameSize = 65;
constexpr size_t columnDescriptionSize = 2049;
const char* const findFailed = "Attempt to find object description has failed!\n";
const char* const readFailed = "Attempt to read object description has failed!\n";
}  // namespace

RepositoryRead ReadObjectDescription(CQxlMetaCom& meta, const structQxlObject& object, std::string& description)
{
    description.clear();
    RepositoryStatement statement(meta);
    if (!statement.Acquired())
        return RepositoryRead::NoStatement;
    BoundText text(descriptionSize);
    statement.Bind(1, text);
    if (!statement.Execute(DescriptionQuery(object, false), findFailed))
        return RepositoryRead::Failed;
    const auto fetched = statement.Fetch(readFailed);
    if (fetched == RepositoryStatement::Fetched::Failed)
        return RepositoryRead::Failed;
    // Without a row the description stays empty from the clear above, and the result is still
    // Read.
    if (fetched == RepositoryStatement::Fetched::Row)
        description = text.Value();
    return RepositoryRead::Read;
}

RepositoryRead ReadColumnDescriptions(CQxlMetaCom& meta, const structQxlObject& object,
                                      std::vector<ColumnDescription>& columns)
{
    columns.clear();
    RepositoryStatement statement(meta);
    if (!statement.Acquired())
        return RepositoryRead::NoStatement;
    BoundText name(columnNameSize), description(columnDescriptionSize);
    statement.Bind(1, name);
    statement.Bind(2, description);
    if (!statement.Execute(DescriptionQuery(object, true), findFailed))
        return RepositoryRead::Failed;
    for (;;) {
        const auto fetched = statement.Fetch(readFailed);
        // Columns fetched before the failure remain in the list, so it is complete only when the
        // result is Read.
        if (fetched == RepositoryStatement::Fetched::Failed)
            return RepositoryRead::Failed;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return RepositoryRead::Read;
        columns.push_back({name.Value(), description.Value()});
    }
}
