/*
 * Reads and writes template records in the metadata repository: a template's header row, its lines
 * of code, and the links from an object to its templates. The three database methods reject a key
 * below 1, build SQL from the schema prefix and statement terminator in the settings, and run it
 * on a RepositoryStatement that must first be acquired. Reads bind their buffers after the execute
 * and then fetch until no data is left, while SaveTemplateLinks writes either one source mapping
 * row or one attribute row. The client support object is created on first use and then shared by
 * later callers.
 */
#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

namespace {
constexpr char procedureTypeLetters[] = "BFPUVW";

bool IsProcedureTypeLetter(char type)
{
    // The view ends before the array's terminator, so just the six letters can match. The test for
    // '\0' spells out that an unset type is not a procedure type.
    return type != '\0' && std::string_view(procedureTypeLetters).find(type) != std::string_view::npos;
}

bool IsTargetDatabaseType(int32_t type)
{
    // -1 is inside the range and is also the value GetTemplateHeader starts from, so a template
    // without a chosen target passes.
    return type >= -1 && type <= 13;
}
}  // namespace

// Splits the stored type letter into a pair of which at most one half is set. A procedure letter
// is tested first and leaves the database type at None, so 'P' gives {None, 'P'}. Other letters go
// to the descriptor lookup together with the script language. If that yields nothing valid, both
// halves stay unset, which GetTemplateHeader reports as false.
std::pair<DatabaseTypeDescriptor, char> ParseTemplateHeaderType(char type, int32_t languageKey, bool languageKeyIsNull,
                                                                const std::string& languageName)
{
    if (IsProcedureTypeLetter(type))
        return {DatabaseTypeDescriptor::None, type};
    auto descriptor = DatabaseTypeDescriptor::FromCodeKeyAndName(type, languageKey, languageKeyIsNull, languageName);
    if (!descriptor.IsValid())
        return {DatabaseTypeDescriptor::None, 0};
    return {descriptor, 0};
}

// Returns true just for a header with a usable type. The fields are filled during the fetch,
// before type and target are judged, so a false result can leave the caller's header partly or
// wholly overwritten.
bool CQxlMetaCom::GetTemplateHeader(int32_t templateKey, structQxlTemplate& header)
{
    if (templateKey < 1)
        return false;
    const auto settings = GetMetaSettings();
    const std::string& p = settings->MetaSchema;
    // The order of the twelve columns must match the bind numbers 1 to 12 below. Both joins are
    // LEFT JOINs, so a template without an 'F' attribute row or without a script language is still
    // found.
    const std::string sql = "SELECT th_name, th_type, th_author, th_purpose, th_created, th_updated, th_user_key, "
                            "th_status, th_script_language_key, ta_ind_1, ta_val_1, sl_name FROM " +
        p + "qx_tem_header LEFT JOIN " + p +
        "qx_table_attributes ON ta_obj_key = th_obj_key AND ta_type = 'F' LEFT JOIN " + p +
        "qx_script_language ON sl_key = th_script_language_key" + Format(" WHERE th_obj_key = %d", templateKey) +
        settings->MetaStatementTerminator;
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    if (!statement.Execute(sql, "Attempt to find the template has failed!\n"))
        return false;
    // The one-letter columns get size 2 because ODBC ends character data with a terminator. These
    // buffers have to outlive the fetch loop, which reads each row through them.
    BoundText name(65), type(2), author(4001), purpose(4001), created(65), updated(65), status(65), indicator(2),
        languageName(65);
    BoundInteger userKey, languageKey, targetType;
    statement.Bind(1, name);
    statement.Bind(2, type);
    statement.Bind(3, author);
    statement.Bind(4, purpose);
    statement.Bind(5, created);
    statement.Bind(6, updated);
    statement.Bind(7, userKey);
    statement.Bind(8, status);
    statement.Bind(9, languageKey);
    statement.Bind(10, indicator);
    statement.Bind(11, targetType);
    statement.Bind(12, languageName);
    bool found = false;
    int32_t target = -1;
    char typeCharacter = '0';
    // If more than one row comes back, the last one wins, since each pass overwrites the header,
    // the type letter and the target.
    while (true) {
        const auto fetched = statement.Fetch("Attempt to read template info has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        found = true;
        header.key = templateKey;
        header.name = name.Value();
        header.purpose = purpose.Value();
        header.author = author.Value();
        header.created = created.Value();
        header.updated = updated.Value();
        header.status = status.Value();
        header.userKey = userKey.Value(-1);
        // A NULL indicator, as the join gives when there is no attribute row, leaves the template
        // writable.
        header.readOnly = !indicator.IsNull() && indicator.Value() == "R";
        // '0' takes the place of a missing letter. It is not a procedure letter, so it goes on to
        // the descriptor lookup.
        typeCharacter = type.IsNull() || type.Value().empty() ? '0' : type.Value().front();
        std::tie(header.databaseType, header.procedureType) =
            ParseTemplateHeaderType(typeCharacter, languageKey.Value(), languageKey.IsNull(), languageName.Value());
        target = targetType.Value(-1);
    }
    statement.Release();
    if (!found)
        return false;
    // A database template needs a target from -1 to 13. A stored 14 sets targetDbType to -1 and
    // still returns false. For a procedure template the stored target is ignored and only the
    // letter counts.
    if (!(header.databaseType == DatabaseTypeDescriptor::None)) {
        header.targetDbType = IsTargetDatabaseType(target) ? target : -1;
        return IsTargetDatabaseType(target);
    }
    header.targetDbType = -1;
    return header.procedureType != 0;
}

// Joins the rows in line number order, trimming the right end of each and adding a line feed, so
// rows "a  " and "b" become "a\nb\n". A template without lines gives an empty text and true. After
// a failed fetch the text holds the lines read so far.
bool CQxlMetaCom::GetTemplateCode(int32_t templateKey, std::string& code)
{
    if (templateKey < 1)
        return false;
    const auto settings = GetMetaSettings();
    const std::string sql = "SELECT tl_line FROM " + settings->MetaSchema + "qx_tem_line " +
        Format("WHERE tl_obj_key = %d", templateKey) + " ORDER BY tl_line_no ASC" + settings->MetaStatementTerminator;
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    if (!statement.Execute(sql, "Attempt to find the template code has failed!\n"))
        return false;
    BoundText line(4001);
    statement.Bind(1, line);
    // Cleared only once the query has run, so an earlier failure leaves the caller's text as it
    // was.
    code.clear();
    while (true) {
        const auto fetched = statement.Fetch("Attempt to read template code has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return true;
        code += TrimRight(line.Value()) + "\n";
    }
}

// Replaces the whole set of links of an object: a type absent from the map is removed from the
// repository, not kept.
bool CQxlMetaCom::SaveTemplateLinks(int32_t objectKey, int32_t objectType, const TemplateLinks& links)
{
    if (objectKey <= 0)
        return false;
    const TemplateType update {u'1', 1};
    const TemplateType custom {u'2', 1};
    const bool sourceMapping = objectType == structQxlObject::sourceMappingType;
    // A source mapping has one column for each of these two types. Any other type has nowhere to
    // go and is refused before anything is written.
    if (sourceMapping)
        for (const auto& [type, key] : links)
            if (!(type == update) && !(type == custom))
                return false;
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    const auto settings = GetMetaSettings();
    const std::string& p = settings->MetaSchema;
    const std::string& t = settings->MetaStatementTerminator;
    OdbcCheck acceptNoRows;
    acceptNoRows.acceptNative100 = true;
    if (sourceMapping) {
        // An absent link is written as NULL. Saving just the custom link with key 7 sets the
        // update column to NULL and the custom column to 7.
        const auto keyText = [&](const TemplateType& type) {
            const auto found = links.find(type);
            return found == links.end() ? std::string("NULL") : Format("%ld", static_cast<long>(found->second));
        };
        const std::string u = keyText(update);
        const std::string c = keyText(custom);
        // The source is the mapping's own row joined to its attribute row, if there is one. With
        // an attribute row the match updates it, without one a new row is inserted, and for an
        // unknown mapping the source is empty and nothing is written.
        const std::string sql = "MERGE INTO " + p + "qx_source_mapping_att tgt USING (SELECT * FROM " + p +
            "qx_source_mapping_tab LEFT JOIN " + p +
            "qx_source_mapping_att ON smt_source_mapping_key = sma_source_mapping_key " +
            Format("WHERE smt_source_mapping_key = %ld", static_cast<long>(objectKey)) + ") src " +
            "ON (tgt.sma_source_mapping_key = smt_source_mapping_key AND src.sma_source_mapping_key IS NOT NULL) " +
            "WHEN MATCHED THEN UPDATE SET sma_update_template_key = " + u + ", sma_custom_template_key = " + c +
            " WHEN NOT MATCHED THEN INSERT (sma_source_mapping_key, sma_update_template_key, sma_custom_template_key)" +
            " VALUES (smt_source_mapping_key, " + u + ", " + c + ")" + t;
        return statement.ExecuteAllowingNoRows(sql, "Attempt to update template link record has failed!\n",
                                               acceptNoRows);
    }
    // The old row has to go before the insert, as the new row carries the same object key and type
    // 'L'. An object that had no links is not an error here.
    const std::string deleteSql =
        "DELETE FROM " + p + "qx_table_attributes" + Format(" WHERE ta_type = 'L' AND ta_obj_key = %d", objectKey) + t;
    if (!statement.ExecuteAllowingNoRows(deleteSql, "Attempt to delete template link record has failed!\n",
                                         acceptNoRows))
        return false;
    if (links.empty())
        return true;
    std::string columns = "INSERT INTO " + p + "qx_table_attributes (ta_obj_key, ta_type";
    std::string values = Format(") VALUES (%d, 'L'", objectKey);
    int number = 0;
    // Slots are numbered from 1 without gaps in map order, so columns and values stay paired. Two
    // links fill ta_ind_1, ta_val_1, ta_ind_2 and ta_val_2. GetObjectLinks reads back twelve such
    // pairs.
    for (const auto& [type, key] : links) {
        ++number;
        columns += Format(", ta_ind_%d, ta_val_%d", number, number);
        values += Format(", '%c', %d", static_cast<char>(type.code), key);
    }
    return statement.Execute(columns + values + ")" + t, "Attempt to insert template attributes record has failed!\n");
}

Quorix::TemplateEngine::IClientSupport* CQxlMetaCom::GetTemplateClientSupport()
{
    // The user is taken from the settings at the first call only. The returned pointer stays owned
    // by this object, so callers must not delete it.
    if (!templateClientSupport)
        templateClientSupport = Quorix::TemplateEngine::MakeClientSupport(3, GetMetaSettings()->MetaUser);
    return templateClientSupport.get();
}
