/*
 * Reads attribute texts from the repository by turning a request number into a SELECT through a
 * lookup table. A number that is not in the table fails with a message in lastErrorText before any
 * SQL is run. GetTableAttribute and GetSourceMappingAttribute each build their own statement and
 * share ReadJoinedTexts, which runs it and joins the pieces of one row into a single string.
 * GetEndOfStatementToken is a thin layer over GetTableAttribute, while GetSharedSecret has its own
 * fetch loop because it reads on to the last row.
 */
#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/StaticTables.h"
#include "repository/RepositoryStatement.h"

#include <vector>

namespace {
constexpr size_t attributeTextSize = 4001;
// Must stay above attributeRequests: objects in one source file are initialised in order of
// definition, and that table copies this string while it is being built.
const std::string fiveTexts = "SELECT ta_text_1, ta_text_2, ta_text_3, ta_text_4, ta_text_5 ";

// The kind is matched against ta_type. columnCount must equal the number of columns named in the
// text, because that many buffers are bound. Where columns ends without a space, as for request 3,
// fromPart has to begin with one, or the last column name and FROM would run together.
struct AttributeRequest {
    int request;
    std::string columns;
    int columnCount;
    char kind;
    const char* fromPart;
};

const AttributeRequest attributeRequests[] = {
    {2, "SELECT ta_text_1 ", 1, 'P', " FROM "},
    {3, "SELECT ta_text_3 , ta_text_4", 2, 'P', " FROM "},
    {4, "SELECT ta_text_1 ", 1, 'S', "FROM "},
    {5, "SELECT ta_text_5 ", 1, 'S', "FROM "},
    {6, "SELECT ta_text_6 ", 1, 'S', "FROM "},
    {7, "SELECT ta_text_7 ", 1, 'S', "FROM "},
    {8, "SELECT ta_text_8 ", 1, 'S', "FROM "},
    {9, "SELECT ta_text_6 , ta_text_7", 2, 'P', " FROM "},
    {10, "SELECT ta_text_12 ", 1, 'S', "FROM "},
    {11, fiveTexts, 5, 'A', " FROM "},
    {12, fiveTexts, 5, 'D', " FROM "},
    {13, "SELECT ta_text_10 ", 1, 'A', " FROM "},
    {14, "SELECT ta_text_1 ", 1, 'O', "FROM "},
    {15, "SELECT ta_text_1 ", 1, 'B', "FROM "},
    {16, fiveTexts, 5, 'T', "FROM "},
    {17, "SELECT ta_text_10 ", 1, 'M', "FROM "},
    {18, "SELECT ta_text_3 ", 1, 'M', "FROM "},
    {19, "SELECT ta_text_2 , ta_text_3", 2, 'C', " FROM "},
    {20, "SELECT ta_text_5 , ta_text_6", 2, 'C', " FROM "},
    {21, "SELECT ta_text_1 ", 1, 'E', "FROM "},
    {23, "SELECT ta_ind_1 ", 1, 'U', "FROM "},
};

// Returns a pointer into the static table, so the caller frees nothing. A number without an entry,
// such as 22, gives a null pointer.
const AttributeRequest* FindRequest(int request)
{
    for (const auto& entry : attributeRequests)
        if (entry.request == request)
            return &entry;
    return nullptr;
}

struct SourceMappingRequest {
    int request;
    const char* columns;
    int columnCount;
};

const SourceMappingRequest sourceMappingRequests[] = {
    {2, "sma_build_parameter", 1},
    {3, "sma_where_extend_1, sma_where_extend_2", 2},
    {9, "sma_gen_spec_extend_1, sma_gen_spec_extend_2", 2},
    {11, "sma_autoadd_1, sma_autoadd_2, sma_autoadd_3, sma_autoadd_4, sma_autoadd_5", 5},
    {13, "sma_autoadd_proc", 1},
    {19, "smx_custom_gen_spec_extend_1, smx_custom_gen_spec_extend_2", 2},
    {20, "smx_custom_where_extend_1, smx_custom_where_extend_2", 2},
};

// Runs the statement and joins the values of its first row (NULLs add
// nothing); no row leaves the text empty.
bool ReadJoinedTexts(CQxlMetaCom& meta, const std::string& sql, int columnCount, const std::string& executeMessage,
                     const std::string& fetchMessage, OdbcCheck check, std::string& text, bool& found)
{
    found = false;
    RepositoryStatement statement(meta);
    if (!statement.Acquired())
        return false;
    std::vector<BoundText> columns;
    // Bind receives references to elements of this vector. Reserving the full size first keeps
    // emplace_back from reallocating, which would move the buffers after they were bound.
    columns.reserve(static_cast<size_t>(columnCount));
    for (int column = 1; column <= columnCount; ++column)
        statement.Bind(column, columns.emplace_back(attributeTextSize));
    if (!statement.Execute(sql, executeMessage, check))
        return false;
    switch (statement.Fetch(fetchMessage, check)) {
    case RepositoryStatement::Fetched::Failed: return false;
    case RepositoryStatement::Fetched::NoData: return true;
    case RepositoryStatement::Fetched::Row: break;
    }
    found = true;
    // Appends in column order, so a text split over ta_text_1 to ta_text_5 comes back whole. The
    // callers clear the text beforehand, as nothing is reset here.
    for (const auto& column : columns)
        text += column.Value();
    return true;
}

std::string UnknownRequest(int request)
{
    return Format("Unknown Attribute request Type(%d)", request);
}
}  // namespace

// Success and presence are reported apart: a missing row returns true with found 0 and an empty
// text, while false means an unknown request or a failed database call.
bool CQxlMetaCom::GetTableAttribute(int objectKey, int request, std::string& text, int& found)
{
    text.clear();
    found = 0;
    const auto* entry = FindRequest(request);
    if (!entry) {
        lastErrorText = UnknownRequest(request);
        return false;
    }
    const auto settings = GetMetaSettings();
    const std::string kindClause = std::string(" AND ta_type = '") + entry->kind + "'";
    std::string condition;
    // Requests 17 and 18 read the row stored under key 0 and ignore objectKey. Request 14 looks
    // under the negated key, so object 7 is searched as -7; the key is widened to 64 bits first
    // because negating the smallest int would overflow.
    if (request == 17 || request == 18)
        condition = "WHERE ta_obj_key = 0 AND ta_type = 'M'";
    else
        condition =
            "WHERE ta_obj_key = " + std::to_string(request == 14 ? -int64_t {objectKey} : objectKey) + kindClause;
    const std::string sql = entry->columns + entry->fromPart + settings->MetaSchema + "qx_table_attributes " +
        condition + settings->MetaStatementTerminator;
    const OdbcCheck check {.appendDriverText = true, .acceptNative100 = true};
    bool rowFound = false;
    const bool ok = ReadJoinedTexts(*this, sql, entry->columnCount, "Attempt to find Table Attributes has failed!\n",
                                    "Attempt to read Table Attributes has failed!\n", check, text, rowFound);
    found = rowFound ? 1 : 0;
    return ok;
}

std::string CQxlMetaCom::GetEndOfStatementToken()
{
    std::string token;
    int found = 0;
    // The result is ignored on purpose of the fallback below: a failed read, a missing row and an
    // empty text all leave the token empty and give the default.
    GetTableAttribute(0, 18, token, found);
    return token.empty() ? EndOfStatementDefault : token;
}

bool CQxlMetaCom::GetSharedSecret(int& secretId, std::string& secret)
{
    // Ordered so that the newest secret (the highest id) is fetched last and
    // wins, whatever order the database would return the rows in.
    const auto settings = GetMetaSettings();
    const std::string sql = "SELECT ta_val_1 AS secret_id, ta_text_1 AS secret   FROM " + settings->MetaSchema +
        "qx_table_attributes  WHERE ta_type = 'Z'    AND ta_obj_key = 0 ORDER BY ta_val_1";
    const std::string message = "latest shared secret lookup failed";
    const OdbcCheck check {.appendDriverText = true};
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    BoundInteger id;
    BoundText text(attributeTextSize);
    statement.Bind(1, id);
    statement.Bind(2, text);
    if (!statement.Execute(sql, message, check))
        return false;
    // Set before the loop so that it remains if no row arrives; each row that is read clears it
    // again. With ids 3, 5 and 9 the outputs are overwritten twice and end with 9. Without a row
    // they keep the caller's values.
    lastErrorText = "No shared secret found";
    bool anyRow = false;
    for (;;) {
        const auto fetched = statement.Fetch(message, check);
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return anyRow;
        anyRow = true;
        secretId = id.Value();
        secret = text.Value();
        lastErrorText.clear();
    }
}

bool CQxlMetaCom::GetSourceMappingAttribute(int sourceMappingKey, int request, std::string& text)
{
    text.clear();
    const SourceMappingRequest* entry = nullptr;
    for (const auto& candidate : sourceMappingRequests)
        if (candidate.request == request)
            entry = &candidate;
    if (!entry) {
        lastErrorText = UnknownRequest(request);
        return false;
    }
    // Requests 19 and 20 read qx_source_mapping_xat with smx_ columns, the others
    // qx_source_mapping_att with sma_ columns. The table suffix and the key prefix must switch
    // together with the column names in sourceMappingRequests.
    const bool custom = request == 19 || request == 20;
    const auto settings = GetMetaSettings();
    const std::string sql = std::string("SELECT ") + entry->columns + " FROM " + settings->MetaSchema +
        "qx_source_mapping_" + (custom ? "xat" : "att") + " WHERE " + (custom ? "smx" : "sma") +
        "_source_mapping_key = " + std::to_string(sourceMappingKey) + settings->MetaStatementTerminator;
    const OdbcCheck check {.appendDriverText = true, .acceptNative100 = true};
    // Not passed on: the caller gets true and an empty text both for a missing row and for a row
    // without text.
    bool found = false;
    return ReadJoinedTexts(*this, sql, entry->columnCount,
                           "Attempt to find Table Attributes for Source Mapping has failed!\n",
                           "Attempt to read Table Attributes for Source Mapping has failed!\n", check, text, found);
}
