/*
 * Composes small repository queries that find objects by name, key or type and read cube, OLAP,
 * connection and source mapping data. The functions only return text, closed with the statement
 * terminator, apart from ObjectNameCondition, which gives a bare condition to put after WHERE.
 * Some tables are qualified through RepositoryTablePrefix and others by putting MetaSchema
 * directly before the name, so a change to one way does not reach the other.
 */
#include "repository/ObjectLookupQueries.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/SqlDialectSpelling.h"
#include "common/SqlDialectTokens.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryDialect.h"

namespace {

// The qualifier these reads put before a table: the metadata schema on DB2.
std::string Db2Qualifier(const MetaConnectionSettings& settings)
{
    return RepositoryTablePrefix(settings.MetaDatabaseType, settings.MetaSchema);
}

}  // namespace

// Both sides are trimmed and upper-cased, so " Sales " finds "SALES". Teradata gets the TRIM(BOTH
// FROM ...) spelling in place of LTRIM and RTRIM.
std::string ObjectNameCondition(const std::string& objectName, std::int32_t repositoryType)
{
    const std::string name = QuoteSqlLiteral(objectName);
    if (repositoryType == DatabaseType::Teradata)
        return "upper( TRIM ( BOTH FROM oo_name)) = upper( TRIM ( BOTH FROM " + name + "))";
    return "ltrim(rtrim(upper(oo_name))) = ltrim(rtrim(upper(" + name + ")))";
}

std::string ObjectKeyByNameQuery(const std::string& objectName, const MetaConnectionSettings& settings)
{
    return "SELECT oo_obj_key FROM " + Db2Qualifier(settings) + "qx_obj_object WHERE " +
        ObjectNameCondition(objectName, settings.MetaDatabaseType) + settings.MetaStatementTerminator;
}

std::string ObjectTypeQuery(std::int32_t objectKey, const MetaConnectionSettings& settings)
{
    return Format("SELECT oo_type_key FROM %sqx_obj_object WHERE oo_obj_key = %d%s", settings.MetaSchema.c_str(),
                  objectKey, settings.MetaStatementTerminator.c_str());
}

// The cube and dimension variants differ in table and column prefix only. The connection is joined
// through WHERE, so an object without a matching connection gives no row.
std::string OlapConnectionAttributesQuery(bool cube, std::int32_t objectKey, const MetaConnectionSettings& settings)
{
    // These pointers refer to strings inside settings and are used only during this call.
    const char* qualifier = settings.MetaSchema.c_str();
    const char* end = settings.MetaStatementTerminator.c_str();
    return cube ? Format("SELECT dc_attributes FROM %sqx_olap_cube, %sqx_dbc_connect WHERE dc_obj_key = oc_connect_key "
                         "AND oc_obj_key = %d%s",
                         qualifier, qualifier, objectKey, end)
                : Format("SELECT dc_attributes FROM %sqx_olap_dim, %sqx_dbc_connect WHERE dc_obj_key = od_connect_key "
                         "AND od_obj_key = %d%s",
                         qualifier, qualifier, objectKey, end);
}

std::string CubeGenerationQuery(std::int32_t objectKey, const MetaConnectionSettings& settings)
{
    return Format("SELECT ct_gen_spec, ct_attributes FROM %sqx_cube_tab WHERE ct_obj_key = %d%s",
                  settings.MetaSchema.c_str(), objectKey, settings.MetaStatementTerminator.c_str());
}

std::string SourceCubeKeyQuery(const std::string& cubeName, const MetaConnectionSettings& settings)
{
    const std::string name = QuoteSqlLiteral(cubeName);
    const std::string condition = settings.MetaDatabaseType == DatabaseType::Teradata
        ? "UPPER(TRIM(BOTH FROM oo_name)) = UPPER(TRIM(BOTH FROM " + name + "))"
        : "LTRIM(RTRIM(UPPER(oo_name))) = LTRIM(RTRIM(UPPER(" + name + ")))";
    // The condition is appended outside Format, so a "%" in the cube's name is not read as a
    // format specifier.
    return Format("SELECT oo_obj_key FROM %sqx_obj_object WHERE ", settings.MetaSchema.c_str()) + condition +
        settings.MetaStatementTerminator;
}

// As an inner join, this gives no row when the cube's connection key matches no connection.
std::string CubeConnectionTypeQuery(std::int32_t cubeKey, const MetaConnectionSettings& settings)
{
    const char* qualifier = settings.MetaSchema.c_str();
    return Format("SELECT dc_type FROM %sqx_cube_tab, %sqx_dbc_connect WHERE dc_obj_key = ct_connect_key "
                  "AND ct_obj_key = %d%s",
                  qualifier, qualifier, cubeKey, settings.MetaStatementTerminator.c_str());
}

std::string SsisVersionQuery(const MetaConnectionSettings& settings)
{
    // The condition is fixed to key 0 and type 'M', so the query needs no object from the caller.
    return "SELECT ta_text_1, ta_text_4 FROM " + Db2Qualifier(settings) +
        "qx_table_attributes WHERE ta_obj_key = 0  AND   ta_type = 'M'   " + settings.MetaStatementTerminator;
}

std::string ObjectsOfTypeQuery(std::int32_t objectType, const MetaConnectionSettings& settings)
{
    // With SELECT * the order of the result columns is that of the table, so code that reads them
    // by position depends on its layout.
    return ReplaceSqlDialectTokens("SELECT * FROM " + settings.MetaSchema +
                                       "qx_obj_object where oo_type_key = " + std::to_string(objectType),
                                   settings.MetaDatabaseType) +
        settings.MetaStatementTerminator;
}

// Takes the repository type and qualifier instead of the settings, and so gets its ending from
// StatementEnd. COUNT(*) returns a row even when the parent has no mappings, with the value 0.
std::string SourceMappingCountQuery(std::int32_t repositoryType, const std::string& metadataQualifier,
                                    std::int32_t parentObjectKey)
{
    return "SELECT COUNT(*) FROM " + RepositoryTablePrefix(repositoryType, metadataQualifier) +
        Format("qx_source_mapping_tab WHERE smt_parent_obj_key = %d", parentObjectKey) + StatementEnd(repositoryType);
}
