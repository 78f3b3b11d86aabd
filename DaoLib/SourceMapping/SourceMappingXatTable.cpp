/*
 * Creates the accessor for the custom generation rows according to the repository's type, and
 * passes inserts on to InsertRow.
 */
#include "DaoLib/SourceMapping/SourceMappingXatTable.h"

namespace Quorix::Dao {

std::shared_ptr<SourceMappingXatTable> CreateSourceMappingXatTable(const Rdbms::IMetadataRepository& repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement)
{
    // Select settles the repository type first; what it returns is then called with the repository
    // and the statement.
    return SourceMappingXatTableChoice::Select<SourceMappingXatTable>(repository.GetType())(repository,
                                                                                            std::move(statement));
}

void SourceMappingXatTable::Insert(int32_t sourceMappingKey, const SourceMappingXatTexts& texts)
{
    InsertRow(sourceMappingKey, texts);
}

}  // namespace Quorix::Dao
