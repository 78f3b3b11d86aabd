/*
 * Looks up one UI configuration by name and copies its JSON text into the caller's structure.
 * Failures before the query and a missing row set lastErrorText here, and configJson is assigned
 * only when a row was read.
 */
#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryStatement.h"
#include "repository/WholeTextColumn.h"

bool CQxlMetaCom::GetConfigInfo(structQxlUiConfig& config)
{
    if (config.name.empty()) {
        lastErrorText = "No Config Name Provided for call to Get Config Info";
        return false;
    }
    const auto settings = GetMetaSettings();
    // The name is placed inside a quoted literal, so its quotes must be escaped first or they
    // would end the literal early.
    const std::string sql = "SELECT uc_config_json FROM " + settings->MetaSchema + "qx_ui_config " +
        "WHERE uc_name = '" + EscapeSqlQuotes(config.name) + "' " + settings->MetaStatementTerminator;
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    WholeTextColumn document(settings->MetaDatabaseType == DatabaseType::Oracle ? 4000 : 32000);
    switch (document.ReadFirstRow(statement, *this, sql, "UI configuration " + config.name,
                                  "Attempt to find ui config has failed!\n",
                                  "Attempt to read ui config has failed!\n")) {
    case WholeTextColumn::Result::Failed: return false;
    case WholeTextColumn::Result::NoRow:
        // The statement is released before the message is set, so the message is the last thing
        // written on this path.
        statement.Release();
        lastErrorText = "The specified ui config could not be found.";
        return false;
    case WholeTextColumn::Result::Row: config.configJson = document.Value(); return true;
    }
    return false;
}
