/*
 * Checks how an object's database, schema and name are joined into its qualified names for
 * different database types, and how the target attribute text is split into fields. The two halves
 * meet in structQxlTargetAttributes: its encapsulation value, which the parser can fill from the
 * text, decides whether BuildQualifiedNames puts quotes around identifiers. No repository
 * connection is needed, as both work on plain structs.
 */
#include "repository/CQxlMetaCom.h"
#include "repository/structQxlObject.h"

#include <gtest/gtest.h>

namespace {
// Attributes that switch quoting on; default-constructed ones leave it off.
structQxlTargetAttributes Quoting()
{
    structQxlTargetAttributes attributes;
    attributes.encapsulation = "\"\"";
    return attributes;
}

// Connection and target get the same database type, so these cases do not cover a mix of the two.
// A targetKey of 0 stands for an object without a target.
structQxlObject Object(int32_t dbType, int32_t objectType, std::string database, std::string schema, std::string name,
                       int32_t targetKey = 1)
{
    structQxlObject object;
    object.connectionDbType = object.targetDbType = dbType;
    object.objectType = objectType;
    object.targetKey = targetKey;
    object.database = std::move(database);
    object.schema = std::move(schema);
    object.name = std::move(name);
    return object;
}
}  // namespace

struct QualifiedNameCase {
    // Becomes part of the test name, so it must be unique and made of letters and digits.
    const char* name;
    structQxlObject object;
    bool quote;
    std::string fullName;
    std::string schemaName;
    std::string referenceName;
};

// The case's name, in test names and in failure reports.
void PrintTo(const QualifiedNameCase& c, std::ostream* out)
{
    *out << c.name;
}

class BuildQualifiedNamesTest : public testing::TestWithParam<QualifiedNameCase> { };

TEST_P(BuildQualifiedNamesTest, Builds)
{
    // Works on a copy, because the parameter is const and BuildQualifiedNames writes its results
    // into the object.
    auto object = GetParam().object;
    object.BuildQualifiedNames(GetParam().quote ? Quoting() : structQxlTargetAttributes {});
    EXPECT_EQ(object.fullName, GetParam().fullName);
    EXPECT_EQ(object.schemaName, GetParam().schemaName);
    EXPECT_EQ(object.referenceName, GetParam().referenceName);
}

// Quoting covers the schema but not the object name, and a quote inside is doubled: we"ird becomes
// "we""ird". For type 4 with a target, the full name takes the database "dwdb" before the schema
// "dw", while schemaName keeps "dw". With target key 0 the schema is ignored, the blanks after the
// database are cut and nothing is quoted, although quoting is asked for. The type 12 object is
// referenced without its database, as "dbo.v_sales", whereas the type 5 table in
// "TrailingBlanksCut" keeps it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildQualifiedNamesTest,
    testing::Values(QualifiedNameCase {"SqlServerQuoted", Object(2, 5, "", "dbo", "sales"), true, "\"dbo\".sales",
                                       "\"dbo\".sales", "\"dbo\".sales"},
                    QualifiedNameCase {"Greenplum", Object(7, 5, "dw", "public", "sales"), false, "dw.public.sales",
                                       "public.sales", "dw.public.sales"},
                    // DB2 and Teradata take two-part names only.
                    QualifiedNameCase {"Db2WithoutSchema", Object(3, 5, "DWDB", "", "sales"), false, "sales", "sales",
                                       "sales"},
                    QualifiedNameCase {"Db2DatabaseNotInTheName", Object(3, 5, "DWDB", "DW", "sales"), false,
                                       "DW.sales", "DW.sales", "DW.sales"},
                    QualifiedNameCase {"TeradataWithTargetDatabaseBeforeSchema", Object(4, 5, "dwdb", "dw", "sales"),
                                       false, "dwdb.sales", "dw.sales", "dwdb.sales"},
                    QualifiedNameCase {"TeradataWithTargetSchemaAlone", Object(4, 5, "", "dw", "sales"), false,
                                       "dw.sales", "dw.sales", "dw.sales"},
                    QualifiedNameCase {"OracleUsesSchemaName", Object(5, 5, "ORCL", "DW", "SALES"), false, "DW.SALES",
                                       "DW.SALES", "DW.SALES"},
                    QualifiedNameCase {"TeradataWithoutTarget", Object(4, 5, "dwdb  ", "ignored", "sales", 0), true,
                                       "dwdb.sales", "dwdb.sales", "dwdb.sales"},
                    QualifiedNameCase {"TeradataWithTargetSingleDot", Object(4, 5, "dwdb", "", "sales"), false,
                                       "dwdb.sales", "sales", "dwdb.sales"},
                    QualifiedNameCase {"SqlServerViewReferencedBySchema", Object(2, 12, "dw", "dbo", "v_sales"), false,
                                       "dw.dbo.v_sales", "dbo.v_sales", "dbo.v_sales"},
                    QualifiedNameCase {"TrailingBlanksCut", Object(2, 5, "dw  ", "dbo ", "t"), false, "dw.dbo.t",
                                       "dbo.t", "dw.dbo.t"},
                    QualifiedNameCase {"QuoteInIdentifierDoubled", Object(2, 5, "", "we\"ird", "t"), true,
                                       "\"we\"\"ird\".t", "\"we\"\"ird\".t", "\"we\"\"ird\".t"}),
    testing::PrintToStringParamName());

TEST(ParseTargetAttributes, ReadsClosedValuesAtTheirFirstOccurrence)
{
    structQxlTargetAttributes attributes;
    // TGTOWNER appears twice and the first value wins. TGTTEMPDB runs to the end of the text
    // without a semicolon and so counts as not given.
    attributes.text = "TGTENCAP=\"\";TGTCOLOR=12;TGTOWNER=first;TGTOWNER=second;TGTTEMPDB=scratch";
    CQxlMetaCom::ParseTargetAttributes(attributes);
    EXPECT_TRUE(attributes.QuotesIdentifiers());
    EXPECT_EQ(attributes.color, 12);
    EXPECT_EQ(attributes.owner, "first");
    EXPECT_EQ(attributes.tempDatabase, "");  // no closing ";"
}

TEST(ParseTargetAttributes, EmptyTextClearsEarlierValues)
{
    // The fields are filled by hand and the text is left empty, so the parser must reset each of
    // them and not merely overwrite what it finds. This lets a struct be used again for another
    // target.
    structQxlTargetAttributes attributes;
    attributes.owner = "old";
    attributes.color = 3;
    attributes.encapsulation = "\"\"";
    CQxlMetaCom::ParseTargetAttributes(attributes);
    EXPECT_EQ(attributes.owner, "");
    EXPECT_EQ(attributes.color, 0);
    EXPECT_FALSE(attributes.QuotesIdentifiers());
}
