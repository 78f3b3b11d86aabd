/*
 * Holds one template in memory, guards changes to it, and writes them back to the repository. Open
 * loads the header, the code is loaded on the first GetCode, and the setters record what changed
 * in two flags that Save acts on. The destructor also calls Save, so pending changes are written
 * when the object goes away. Links between objects and templates are read through LinkSlots, which
 * maps twelve indicator and value pairs to typed links, and Delete uses them to find and detach
 * the objects that use the template.
 */
#include "repository/CQxlTemplateCom.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlDialectTokens.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryText.h"
#include "repository/RepositoryTransaction.h"

namespace Quorix {
namespace {
constexpr int linkSlots = 12;
// The default value marks an unusable type: a slot that produces it is skipped, and
// OpenLinkedTemplate refuses it as an operation.
const TemplateType noTemplateType {};

bool IsProcedureTypeLetter(char type)
{
    return type != '\0' && std::string_view("BFPUVW").find(type) != std::string_view::npos;
}

// Binds the twelve link slots (indicator, value) after `firstColumn - 1`
// leading columns.
struct LinkSlots {
    std::vector<BoundText> indicators;
    std::vector<BoundInteger> values;

    // Column order is all indicators first, then all values. With firstColumn 3 the indicators
    // take columns 3 to 14 and the values 15 to 26, so the SELECT has to list them that way.
    LinkSlots(RepositoryStatement& statement, int firstColumn) : values(linkSlots)
    {
        // The buffers are bound while the vector is being filled. Without the reserve, growth
        // would move the elements already bound and leave the statement with stale references. The
        // values avoid this by being created at full size.
        indicators.reserve(linkSlots);
        for (int slot = 0; slot < linkSlots; ++slot)
            statement.Bind(firstColumn + slot, indicators.emplace_back(2));
        for (int slot = 0; slot < linkSlots; ++slot)
            statement.Bind(firstColumn + linkSlots + slot, values[static_cast<size_t>(slot)]);
    }

    // The valid link type of a slot that holds an indicator and a value.
    std::optional<std::pair<TemplateType, int32_t>> Link(int slot, int32_t kind) const
    {
        const auto& indicator = indicators[static_cast<size_t>(slot)];
        const auto& value = values[static_cast<size_t>(slot)];
        if (indicator.IsNull() || indicator.Value().empty() || value.IsNull())
            return std::nullopt;
        // The same indicator letter is interpreted together with the object's template kind, so
        // the kind must belong to the object whose row was fetched.
        const TemplateType type = MakeTemplateType(static_cast<char16_t>(indicator.Value().front()), kind);
        if (type == noTemplateType)
            return std::nullopt;
        return std::make_pair(type, value.Value());
    }
};

// Lists ta_ind_1 to ta_ind_12 and then ta_val_1 to ta_val_12, the order LinkSlots binds.
std::string LinkColumns()
{
    std::string columns = "ta_ind_1";
    for (int slot = 2; slot <= linkSlots; ++slot)
        columns += ", ta_ind_" + std::to_string(slot);
    for (int slot = 1; slot <= linkSlots; ++slot)
        columns += ", ta_val_" + std::to_string(slot);
    return columns;
}
}  // namespace

// Gives null for a key below 1 and for a header that GetTemplateHeader rejects, so an existing
// object has a header with a usable type. The code is not read yet.
std::unique_ptr<IQxlTemplateCom> CQxlTemplateCom::Open(CQxlMetaCom& meta, int32_t templateKey)
{
    if (templateKey < 1)
        return nullptr;
    structQxlTemplate header;
    if (!meta.GetTemplateHeader(templateKey, header))
        return nullptr;
    return std::unique_ptr<IQxlTemplateCom>(new CQxlTemplateCom(meta, std::move(header)));
}

// Finds the template an object uses for one operation and opens it. Null covers an unknown
// operation, a failed read, a missing link and a template that cannot be opened.
std::unique_ptr<IQxlTemplateCom> CQxlTemplateCom::OpenLinkedTemplate(CQxlMetaCom& meta, int32_t objectKey,
                                                                     int32_t objectType, TemplateType operation)
{
    if (operation == noTemplateType)
        return nullptr;
    TemplateLinks links;
    if (!GetObjectLinks(meta, objectKey, objectType, links))
        return nullptr;
    const auto found = links.find(operation);
    if (found == links.end() || found->second <= 0)
        return nullptr;
    return Open(meta, found->second);
}

// Adds an object's links to the map without clearing it. An object type with template kind 0
// returns true and adds nothing.
bool CQxlTemplateCom::GetObjectLinks(CQxlMetaCom& meta, int32_t objectKey, int32_t objectType, TemplateLinks& links)
{
    if (objectKey < 1)
        return false;
    const int32_t kind = GetTemplateKind(objectType);
    if (kind == 0)
        return true;
    const auto settings = GetMetaSettings();
    std::string sql;
    if (objectType == structQxlObject::sourceMappingType)
        sql = "SELECT '1', '2', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
              "CASE WHEN sma_update_template_key = 0 THEN NULL ELSE sma_update_template_key END, "
              "CASE WHEN sma_custom_template_key = 0 THEN NULL ELSE sma_custom_template_key END, "
              "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM " +
            settings->MetaSchema + "qx_source_mapping_att" +
            Format(" WHERE sma_source_mapping_key = %ld", static_cast<long>(objectKey));
    else
        sql = "SELECT " + LinkColumns() + " FROM " + settings->MetaSchema + "qx_table_attributes" +
            Format(" WHERE ta_type = 'L' AND ta_obj_key = %ld", static_cast<long>(objectKey));
    sql += settings->MetaStatementTerminator;

    RepositoryStatement statement(meta);
    if (!statement.Acquired())
        return false;
    if (!statement.Execute(sql, "Attempt to find template link record has failed!\n"))
        return false;
    LinkSlots slots(statement, 1);
    while (true) {
        const auto fetched = statement.Fetch("Attempt to read template link record has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return true;
        for (int slot = 0; slot < linkSlots; ++slot)
            if (const auto link = slots.Link(slot, kind))
                links.emplace(link->first, link->second);
    }
}

CQxlTemplateCom::~CQxlTemplateCom()
{
    // The result is dropped here, so a caller who must know whether the changes were stored has to
    // call Save beforehand. The repository object behind meta must still be alive at this point.
    Save();
}

bool CQxlTemplateCom::SetDatabaseType(const DatabaseTypeDescriptor& type)
{
    // A template is either for a database or for a procedure, so this is refused once a procedure
    // type is set. SetProcedureType applies the opposite rule.
    if (header.readOnly || header.procedureType != 0)
        return false;
    // Setting the current type again succeeds without marking a change, so it causes no write.
    // Being tested before validity, it also accepts None when None is already set.
    if (type == header.databaseType)
        return true;
    if (!type.IsValid())
        return false;
    header.databaseType = type;
    headerChanged = true;
    return true;
}

bool CQxlTemplateCom::SetProcedureType(char type)
{
    if (header.readOnly || !(header.databaseType == DatabaseTypeDescriptor::None))
        return false;
    if (type == header.procedureType)
        return true;
    if (!IsProcedureTypeLetter(type))
        return false;
    header.procedureType = type;
    headerChanged = true;
    return true;
}

bool CQxlTemplateCom::SetName(const std::string& name)
{
    // An empty name is refused here, and Save would not store one either.
    if (header.readOnly || name.empty())
        return false;
    if (name != header.name) {
        header.name = name;
        headerChanged = true;
    }
    return true;
}

bool CQxlTemplateCom::SetTargetDatabaseType(int32_t type)
{
    // The same range as the one GetTemplateHeader accepts when it reads the template back.
    if (header.readOnly || type < -1 || type > 13)
        return false;
    if (type != header.targetDbType) {
        header.targetDbType = type;
        headerChanged = true;
    }
    return true;
}

// Unlike most setters, this one works on a read-only template, as it is the way to make one
// writable again. Save returns false while the flag is on.
void CQxlTemplateCom::SetReadOnly(bool readOnly)
{
    if (readOnly != header.readOnly) {
        header.readOnly = readOnly;
        headerChanged = true;
    }
}

bool CQxlTemplateCom::SetAuthor(const std::string& author)
{
    if (header.readOnly || author.empty())
        return false;
    if (author != header.author) {
        header.author = author;
        headerChanged = true;
    }
    return true;
}

bool CQxlTemplateCom::SetPurpose(const std::string& purpose)
{
    if (header.readOnly)
        return false;
    if (purpose != header.purpose) {
        header.purpose = purpose;
        headerChanged = true;
    }
    return true;
}

void CQxlTemplateCom::SetUserKey(int32_t key)
{
    // Works on a read-only template too and marks a change even for an equal key. A key of 0 is
    // stored as NULL.
    header.userKey = key;
    headerChanged = true;
}

void CQxlTemplateCom::SetStatus(const std::string& status)
{
    // An empty status is stored as NULL.
    header.status = status;
    headerChanged = true;
}

bool CQxlTemplateCom::SetCode(const std::string& code)
{
    if (header.readOnly)
        return false;
    if (code != text) {
        text = code;
        textChanged = true;
    }
    return true;
}

std::string CQxlTemplateCom::GetCode(bool* loaded)
{
    bool result = true;
    // Loads only when nothing is held and nothing is pending, so code set by the caller is not
    // overwritten by the stored text. After a failed load textLoaded stays false, and the next
    // call tries again if the text is still empty.
    if (text.empty() && !textLoaded && !textChanged) {
        textLoaded = meta.GetTemplateCode(header.key, text);
        result = textLoaded;
    }
    // The pointer is optional. It lets a caller tell an empty template from one whose code could
    // not be read.
    if (loaded)
        *loaded = result;
    return text;
}

bool CQxlTemplateCom::ApplyHeader(const structQxlTemplate& other)
{
    // The first four comparisons only check that both headers describe the same template, since
    // these values cannot be changed here. The setters then run from left to right and stop at the
    // first refusal, and the fields already set keep their new values.
    return other.readOnly == header.readOnly && other.key == header.key && EqualsNoCase(other.author, header.author) &&
        EqualsNoCase(other.created, header.created) && SetName(other.name) && SetDatabaseType(other.databaseType) &&
        SetTargetDatabaseType(other.targetDbType) && SetPurpose(other.purpose);
}

// Writes the header in up to three updates on the caller's statement and stops at the first
// failure. It leaves headerChanged alone, because only Save knows when everything has been stored.
bool CQxlTemplateCom::SaveHeader(RepositoryStatement& statement)
{
    const auto settings = GetMetaSettings();
    const std::string& p = settings->MetaSchema;
    const std::string& t = settings->MetaStatementTerminator;
    const std::string key = Format("%d", header.key);
    // The texts stored keep every character, on SQL Server too.
    const auto text = [&settings](const std::string& value) {
        return QuoteUnicodeText(value, settings->MetaDatabaseType);
    };
    const std::string name = text(header.name);
    // The name is stored both in the object table and in the template header, so the two updates
    // must use the same value.
    if (!statement.ExecuteAllowingNoRows("UPDATE " + p + "qx_obj_object SET oo_name = " + name +
                                             " WHERE oo_obj_key = " + key + t,
                                         "Attempt to update template main record has failed!\n"))
        return false;

    // Both kinds of type share the th_type column, and ParseTemplateHeaderType separates them
    // again on reading.
    const char typeCode = header.procedureType != 0 ? header.procedureType : header.databaseType.Code();
    std::string sql = "UPDATE " + p + "qx_tem_header SET th_purpose = " + text(header.purpose) +
        ", th_author = " + text(header.author) + ", th_name = " + name +
        ", th_updated = " + ReplaceSqlDialectTokens("%QXNOW%", settings->MetaDatabaseType) + ", th_type = '" +
        std::string(1, typeCode) + "'";
    sql += header.userKey != 0 ? Format(", th_user_key = %d", header.userKey) : ", th_user_key = NULL";
    sql += header.status.empty() ? ", th_status = NULL" : ", th_status = " + text(header.status);
    // Only a type with a custom key refers to a script language. For others the column is set to
    // NULL, which removes a reference left by an earlier type.
    const auto& languageKey = header.databaseType.CustomKey();
    sql += languageKey ? Format(", th_script_language_key = %ld", static_cast<long>(*languageKey))
                       : ", th_script_language_key = NULL";
    sql += " WHERE th_obj_key = " + key + t;
    if (!statement.ExecuteAllowingNoRows(sql, "Attempt to update template header record has failed!\n"))
        return false;

    // The 'F' attribute row with its access letter and target is written for database templates
    // only. GetTemplateHeader likewise ignores the target of a procedure template.
    if (header.procedureType != 0)
        return true;
    return statement.ExecuteAllowingNoRows(
        "UPDATE " + p + "qx_table_attributes SET ta_ind_1 = '" + (header.readOnly ? "R" : "W") +
            "', ta_val_1 = " + std::to_string(header.targetDbType) + " WHERE ta_type = 'F' AND ta_obj_key = " + key + t,
        "Attempt to update template attributes record has failed!\n");
}

bool CQxlTemplateCom::Save()
{
    if (!headerChanged && !textChanged)
        return true;
    // Refuses to store a header that could not be opened again, one without any type, as well as a
    // nameless or read-only one. The flags stay set, so a later call can still save.
    if (header.readOnly || (header.databaseType == DatabaseTypeDescriptor::None && header.procedureType == 0) ||
        header.name.empty())
        return false;
    {
        RepositoryStatement statement(meta);
        if (!statement.Acquired())
            return false;
        if (headerChanged && !SaveHeader(statement))
            return false;
    }
    // The old lines are replaced in one transaction, so a failure keeps them.
    if (textChanged && !meta.ReplaceTemplateLines(header.key, text))
        return false;
    // Cleared only after both parts are stored. If the lines fail after the header was written,
    // the next Save writes both again.
    headerChanged = false;
    textChanged = false;
    return true;
}

// Returns 0 when the template is deleted, 1 when objects still use it and unlinkUsers is false,
// and 2 when it is read-only or a step failed.
int32_t CQxlTemplateCom::Delete(bool unlinkUsers)
{
    if (header.readOnly)
        return 2;
    std::set<TemplateLink> users;
    if (!GetLinkingObjects(users))
        return 2;
    if (!users.empty()) {
        if (!unlinkUsers)
            return 1;
        // An object can appear several times in the set, once for each link type. Grouping by
        // object key lets all its links be changed in memory and saved once.
        std::map<int32_t, int32_t> typeByObject;
        std::map<int32_t, TemplateLinks> linksByObject;
        for (const auto& link : users) {
            typeByObject[link.objectKey] = link.objectType;
            auto& links = linksByObject[link.objectKey];
            // The full link set is needed because SaveTemplateLinks replaces everything. Passing
            // only the links to this template would lose those to others.
            if (links.empty() && !GetObjectLinks(meta, link.objectKey, link.objectType, links))
                return 2;
            const auto found = links.find(link.type);
            // The key is compared again so that a link that now points to another template is
            // kept.
            if (found != links.end() && found->second == header.key)
                links.erase(found);
        }
        // Runs before the deletes, so no object is left pointing at a template that is gone. An
        // object whose map became empty has its links removed.
        for (const auto& [objectKey, links] : linksByObject)
            if (!meta.SaveTemplateLinks(objectKey, typeByObject[objectKey], links))
                return 2;
    }

    RepositoryStatement statement(meta);
    if (!statement.Acquired())
        return 2;
    // The template goes whole or not at all: its text is never lost to a
    // half-done delete.
    RepositoryTransaction transaction(meta, statement);
    if (!transaction.Started())
        return 2;
    const auto settings = GetMetaSettings();
    // Holds the key and the terminator together, which is why each table text below ends just
    // before the value.
    const std::string key = Format("%d", header.key) + settings->MetaStatementTerminator;
    const std::pair<std::string, std::string> deletes[] = {
        {"qx_obj_object WHERE oo_obj_key = ", "Attempt to delete template main record has failed!\n"},
        {"qx_tem_header WHERE th_obj_key = ", "Attempt to delete template header record has failed!\n"},
        {"qx_table_attributes WHERE ta_obj_key = ", "Attempt to delete template attributes record has failed!\n"},
        {"qx_tem_line WHERE tl_obj_key = ", "Attempt to delete template line records has failed!\n"},
        {"qx_dbc_default_template WHERE ddt_template_key = ",
         "Attempt to delete template connection default records has failed!\n"},
    };
    // The transaction works on this same statement, so a failed delete must not release it while
    // the transaction is still open.
    OdbcCheck keepSlot;
    keepSlot.releaseOnFailure = false;
    // Each delete may find no rows, for example when the template has no lines or is no
    // connection's default. Any real failure returns before the commit.
    for (const auto& [table, message] : deletes)
        if (!statement.ExecuteAllowingNoRows("DELETE FROM " + settings->MetaSchema + table + key, message, keepSlot))
            return 2;
    if (!transaction.Commit("Attempt to commit the template delete has failed!\n"))
        return 2;
    // Without this the destructor's Save would try to write pending changes of a template that no
    // longer exists.
    headerChanged = false;
    textChanged = false;
    return 0;
}

// Collects one entry for each link of an object to this template, from the attribute rows and the
// source mapping rows. The caller's set must be empty on entry.
bool CQxlTemplateCom::GetLinkingObjects(std::set<TemplateLink>& links)
{
    if (!links.empty())
        return false;
    const auto settings = GetMetaSettings();
    const std::string& p = settings->MetaSchema;
    const long key = header.key;
    // Both halves of the UNION must have the same 26 columns: object key, object type, twelve
    // indicators and twelve values.
    std::string sql = "SELECT ta_obj_key, oo_type_key, " + LinkColumns() + " FROM " + p + "qx_table_attributes JOIN " +
        p + "qx_obj_object ON ta_obj_key = oo_obj_key WHERE ta_type = 'L' AND (";
    for (int slot = 1; slot < linkSlots; ++slot)
        sql += Format("ta_val_%d = %ld OR ", slot, key);
    sql += Format("ta_val_12 = %ld)", key);
    // The source mapping half has no join to the object table, so the type is given as the
    // constant 69. '1' and '2' fill the first two indicators, and the loop adds the remaining ten.
    sql += " UNION ALL SELECT sma_source_mapping_key, 69, '1', '2'";
    for (int slot = 3; slot <= linkSlots; ++slot)
        sql += ", CAST(NULL AS CHAR(1))";
    sql += ", sma_update_template_key, sma_custom_template_key, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
           "NULL, NULL FROM " +
        p + "qx_source_mapping_att WHERE " +
        Format("sma_update_template_key = %ld OR sma_custom_template_key = %ld", key, key) +
        settings->MetaStatementTerminator;

    RepositoryStatement statement(meta);
    if (!statement.Acquired())
        return false;
    if (!statement.Execute(sql, "Attempt to find template link record has failed!\n"))
        return false;
    BoundInteger objectKey, objectType;
    statement.Bind(1, objectKey);
    statement.Bind(2, objectType);
    LinkSlots slots(statement, 3);
    while (true) {
        const auto fetched = statement.Fetch("Attempt to read template link record has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return true;
        if (objectKey.Value() <= 0)
            continue;
        // Worked out for each row, because one result mixes objects of different types.
        const int32_t kind = GetTemplateKind(objectType.Value());
        for (int slot = 0; slot < linkSlots; ++slot) {
            const auto link = slots.Link(slot, kind);
            // A row is returned when any one of its slots holds this key, so its other slots may
            // belong to other templates and have to be filtered out.
            if (link && link->second == header.key)
                links.insert(TemplateLink {link->first, objectType.Value(), objectKey.Value()});
        }
    }
}
}  // namespace Quorix
