/*
 * Loads a view's definition from the dimension or view table and works out how it may be created.
 * Both queries return the same seven columns, so one set of binds and one fetch loop serve them. A
 * view whose type is not "U" only gets its flags, while a user-defined one also has its text
 * assembled from the stored parts and its opening word examined.
 */
#include "repository/CQxlMetaCom.h"

#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

#include <cctype>

namespace {
constexpr int32_t dimensionViewObjectType = 12;
constexpr int32_t viewObjectType = 18;

// Tells whether the connection's database type alone permits replacing a view. Types not listed
// count as unable to.
bool MayReplaceViews(int32_t connectionDbType)
{
    switch (connectionDbType) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 10: return true;
    default: return false;
    }
}

// What follows the marker when at least two characters follow it; empty
// when fewer do; the text unchanged without the marker.
std::string AfterGeneratorMarker(const std::string& text, const std::string& marker)
{
    const auto at = text.find(marker);
    if (at == std::string::npos)
        return text;
    // With the marker "~ENDGEN~;", the text "x~ENDGEN~;create" gives "create", while "x~ENDGEN~;c"
    // gives an empty text because only one character follows.
    const std::string rest = text.substr(at + marker.size());
    return rest.size() >= 2 ? rest : std::string();
}

// Prepares a text for the comparison with lower-case keywords. Only spaces are skipped, so a
// leading tab or line feed stays and the keyword is then not at the start.
std::string LowerWithoutLeadingBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    std::string lower = first == std::string::npos ? std::string() : text.substr(first);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which plain char can hold.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}
}  // namespace

bool CQxlMetaCom::GetViewInfo(structQxlObject object, structQxlView& view)
{
    // Resets the caller's structure first, so no flag or text from an earlier call survives, even
    // when this one fails.
    view = structQxlView();
    const auto settings = GetMetaSettings();
    std::string sql;
    if (object.objectType == dimensionViewObjectType)
        sql = std::string("SELECT dt_view_where,  dt_type_ind, ") +
            "dt_where, dt_attributes, dt_gen_spec, dt_post_fix,CAST(NULL AS CHAR) " + "FROM " + settings->MetaSchema +
            Format("qx_dim_tab WHERE dt_obj_key = %d ", object.objectKey);
    else if (object.objectType == viewObjectType)
        sql = std::string("SELECT vt_view_where,  vt_type_ind, ") +
            "vt_where, vt_attributes, vt_gen_spec, vt_post_fix, vt_lock_mode " + "FROM " + settings->MetaSchema +
            Format("qx_view_tab WHERE vt_obj_key = %d ", object.objectKey);
    else {
        lastErrorText = Format("Invalid object type (%d) passed to Get View Info", object.objectType);
        return false;
    }
    sql += settings->MetaStatementTerminator;

    std::string where, attributes, genSpec, postFix;
    {
        RepositoryStatement statement(*this);
        if (!statement.Acquired())
            return false;
        if (!statement.Execute(sql, "Attempt to find view has failed!\n"))
            return false;
        BoundText viewWhere(4001), type(2), whereText(4001), attributesText(4001), genSpecText(4001), postFixText(4001),
            lockMode(25);
        statement.Bind(1, viewWhere);
        statement.Bind(2, type);
        statement.Bind(3, whereText);
        statement.Bind(4, attributesText);
        statement.Bind(5, genSpecText);
        statement.Bind(6, postFixText);
        statement.Bind(7, lockMode);
        bool found = false;
        while (true) {
            const auto fetched = statement.Fetch("Attempt to read view info has failed!\n");
            if (fetched == RepositoryStatement::Fetched::Failed)
                return false;
            if (fetched == RepositoryStatement::Fetched::NoData)
                break;
            found = true;
            view.viewWhere = viewWhere.Value();
            view.typeIndicator = type.Value();
            view.lockMode = TrimRight(lockMode.Value());
            where = whereText.Value();
            attributes = attributesText.Value();
            genSpec = genSpecText.Value();
            postFix = postFixText.Value();
        }
        if (!found) {
            statement.Release();
            lastErrorText = "The Specified view could not be found";
            return false;
        }
    }

    if (view.typeIndicator != "U") {
        view.distinct = attributes.find("Distinct~;") != std::string::npos ? 1 : 0;
        view.replaceAllowed = MayReplaceViews(object.connectionDbType) ? 1 : 0;
        return true;
    }
    view.userDefined = 1;
    // Only rows of the view table have the part up to the marker cut off. Dimension texts are used
    // whole.
    if (object.objectType == viewObjectType) {
        genSpec = AfterGeneratorMarker(genSpec, "~ENDGEN~;");
        where = AfterGeneratorMarker(where, "~ENDWHERE~;");
    }
    view.definition = genSpec + where + attributes + postFix + view.viewWhere;
    // Only the first part is examined, after any marker has been cut, so a keyword that begins in
    // a later part has no effect.
    const std::string start = LowerWithoutLeadingBlanks(genSpec);
    // "alter ..." or "replace ..." sets both flags to 1. "create ..." sets only completeStatement
    // and returns before the connection's type is considered. "select ..." leaves
    // completeStatement at the value of replaceAllowed and then lets the connection type decide on
    // replacing.
    if (start.starts_with("alter") || start.starts_with("replace"))
        view.replaceAllowed = 1;
    if (start.starts_with("create")) {
        view.completeStatement = 1;
        return true;
    }
    // Must be copied before the connection rule below, or a bare select on a connection that can
    // replace views would count as a complete statement.
    view.completeStatement = view.replaceAllowed;
    if (MayReplaceViews(object.connectionDbType))
        view.replaceAllowed = 1;
    return true;
}
