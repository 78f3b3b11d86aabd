/*
 * Checks how a load's type and connection select a numeric load method, and how its option text
 * fills LoaderSettings. Options are flags, numbers or entries whose length field has a fixed
 * number of digits. ParseLoadOptions also applies defaults, and the method, target and connection
 * decide which loader fields are read. The SSIS options have their own parser, which is tested
 * directly as well.
 */
#include "common/LoadOptions.h"

#include <gtest/gtest.h>

// The connection matters for types such as "N", "F" and "S", while for "T" the script flag moves
// the method from 5 to 6. Unknown types, including lower-case "n", give -1, but the word "Extract"
// gives 0.
TEST(LoadOptions, LoadMethods)
{
    struct Case {
        const char *loadType, *connection;
        bool script;
        int32_t method;
    };
    const Case cases[] = {
        {"N", "U", false, 12}, {"N", "H", false, 12}, {"N", "D", false, 3},      {"T", "", true, 6},
        {"T", "", false, 5},   {"F", "W", false, 7},  {"F", "D", false, 10},     {"S", "Z", false, 15},
        {"S", "W", false, 8},  {"S", "U", false, 11}, {"A", "", false, 14},      {"n", "U", false, -1},
        {"", "U", false, -1},  {"Q", "", false, -1},  {"Extract", "", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetLoadMethod(c.loadType, c.connection, c.script), c.method) << c.loadType << "/" << c.connection;
    }
}

namespace {

// Parses into fresh settings, so no value carries over between calls. The delimiter is an in-out
// argument; a caller passes its own variable to see what the parser does to it, otherwise a local
// "," is used.
LoaderSettings Parse(const std::string& options, int32_t method = 1, int32_t target = 2,
                     const std::string& connection = "D", std::string* delimiter = nullptr)
{
    LoaderSettings settings;
    std::string ownDelimiter = ",";
    ParseLoadOptions(options, method, target, connection, delimiter ? *delimiter : ownDelimiter, settings);
    return settings;
}

}  // namespace

TEST(LoadOptions, EmptyOptionTextGivesTheDefaults)
{
    LoaderSettings settings;
    // The stale values prove that parsing clears fields the option text does not mention.
    settings.loaderName = "stale";
    settings.truncateOption = "stale";
    std::string delimiter;
    ParseLoadOptions("", 1, 2, "D", delimiter, settings);
    EXPECT_EQ(settings.optionsDelimiter, ",");
    EXPECT_EQ(settings.enclosure, "\"");
    EXPECT_EQ(settings.loggingMode, "");
    EXPECT_EQ(settings.checkExists, 1);
    EXPECT_EQ(settings.writeParameters, 1);
    EXPECT_EQ(settings.readInstances, 1);
    EXPECT_EQ(settings.writeInstances, 1);
    EXPECT_EQ(settings.truncateOption, "");
    EXPECT_EQ(settings.loaderName, "");
    EXPECT_EQ(settings.ssis.commitSizeText, "2147483647");
    EXPECT_EQ(settings.ssis.targetCase, 4);
    EXPECT_EQ(settings.ssis.sourceCase, 3);
    EXPECT_EQ(delimiter, "");
}

TEST(LoadOptions, FixedWidthEntries)
{
    // The length 0002 takes exactly the carriage return and line feed; the X behind them is left
    // out.
    EXPECT_EQ(Parse("REC_DELIM=0002;\r\nX").recordDelimiter, "\r\n");
    EXPECT_EQ(Parse("ENCLOSED=0000;").enclosure, "");
    EXPECT_EQ(Parse("ENCLOSED=0001;'").enclosure, "'");
    EXPECT_EQ(Parse("OPTIONS_DELIM=00;").optionsDelimiter, "");
    // The delimiter's length has two digits, and its one character is followed directly by the
    // next key, with no semicolon between. The length field of TruncOption~ has three digits, that
    // of most others here four.
    EXPECT_EQ(Parse("OPTIONS_DELIM=01;|OPTIONS=0003;a,b").optionsDelimiter, "|");
    EXPECT_EQ(Parse("OPTIONS_DELIM=01;|OPTIONS=0003;a,b").loaderOptions, "a,b");
    EXPECT_EQ(Parse("INST_READ=0004").readInstances, 4);
    // A count of 0 is replaced by the default 1.
    EXPECT_EQ(Parse("INST_READ=0000").readInstances, 1);
    EXPECT_EQ(Parse("TruncOption~=005;PURGE").truncateOption, "PURGE");
    EXPECT_EQ(Parse("CHARSET=0004;UTF8").characterSet2, "UTF8");
    EXPECT_EQ(Parse("NULLASNS=0004;NULL;").nullTextNs, "NULL");
    EXPECT_EQ(Parse("SQOOPSPLITBY=0002;id;").sqoopSplitBy, "id");
    // The entry promises 9 characters but 5 are left, so the value is what remains.
    EXPECT_EQ(Parse("MODIFIER=0009;short").modifier, "short");
}

TEST(LoadOptions, FlagsAndLoggingMode)
{
    const auto settings = Parse("LOAD_NEWEST;UTF8_NOBOM;NOPARAMWRITE;NO_CHECK_EXISTS;MINIMAL_LOGGING;VRNFILELOCAL;");
    EXPECT_EQ(settings.loadNewestFile, 1);
    EXPECT_EQ(settings.unicode, 1);
    EXPECT_EQ(settings.writeParameters, 0);
    EXPECT_EQ(settings.checkExists, 0);
    EXPECT_EQ(settings.loggingMode, "Minimal Logging");
    EXPECT_EQ(settings.localBigDataFile, 1);
    EXPECT_EQ(Parse("LOG_DETAIL;").loggingMode, "Recoverable Load");
}

// Method 3 reads the native loader fields. For target 4 ROUTINE names the loader and "FastLoad" is
// the default; for target 5 ROUTINE counts with connection "H" but not with "D", which gives
// "SQL*Loader".
TEST(LoadOptions, NativeLoaderNames)
{
    std::string delimiter;
    EXPECT_EQ(Parse("ROUTINE=0004;tpt1", 3, 4, "D", &delimiter).loaderName, "tpt1");
    // The variable went in empty, so the "|" was put there by the parser.
    EXPECT_EQ(delimiter, "|");
    EXPECT_EQ(Parse("", 3, 4).loaderName, "FastLoad");
    EXPECT_EQ(Parse("ROUTINE=0004;sqlx", 3, 5, "D").loaderName, "SQL*Loader");
    EXPECT_EQ(Parse("ROUTINE=0004;sqlx", 3, 5, "H").loaderName, "sqlx");
    EXPECT_EQ(Parse("", 3, 8).loaderName, "");
    EXPECT_EQ(Parse("", 3, 10).loaderName, "Remote Load");
    EXPECT_EQ(Parse("LD_MAXERRORS=25;", 3, 2).maxErrors, 25);
    // The same entry is ignored under method 1, and the limit stays 0.
    EXPECT_EQ(Parse("LD_MAXERRORS=25;", 1, 2).maxErrors, 0);
}

TEST(IntegrationServicesSettings, CasesAndCodePages)
{
    IntegrationServicesSettings settings;
    // Set beforehand so that SSISFASTLOAD=FALSE has something to change.
    settings.fastLoad = 1;
    ParseSsisOptions("TGTCASE=EXPLICITNONE;SSISDESTCODEPAGE=04;1252SSISTABLELOCK=FALSE;SSISFASTLOAD=FALSE;", settings);
    EXPECT_EQ(settings.targetCase, 3);
    EXPECT_EQ(settings.sourceCase, 3);
    EXPECT_EQ(settings.destinationCodePageGiven, 1);
    EXPECT_EQ(settings.destinationCodePage, 1252);
    EXPECT_EQ(settings.sourceCodePageGiven, 0);
    EXPECT_EQ(settings.tableLock, 0);
    EXPECT_EQ(settings.fastLoad, 0);
    EXPECT_EQ(settings.rowCount, 1);

    // Parsing again into the same object puts the target case back to its default 4, since this
    // text has no TGTCASE.
    ParseSsisOptions("SRCCASE=LOWER;SSISSRCCODEPAGE=00;SSISCOMMIT=0004;5000SSISROLLBACK=TRUE;", settings);
    EXPECT_EQ(settings.sourceCase, 2);
    EXPECT_EQ(settings.targetCase, 4);
    // A code page of length 00 still counts as given, with the value 0, unlike a missing key,
    // which leaves the given mark at 0.
    EXPECT_EQ(settings.sourceCodePageGiven, 1);
    EXPECT_EQ(settings.sourceCodePage, 0);
    EXPECT_EQ(settings.commitSizeText, "5000");
    EXPECT_EQ(settings.rollback, 1);
    EXPECT_EQ(settings.fastLoad, 0);  // unchanged without a fast-load key
}
