/*
 * Works out a load table's load method and decodes its option text into LoaderSettings.
 * ParseLoadOptions resets the settings, reads the general keys, picks the native loader's name,
 * and then reads the keys for sessions, PDW, Integration Services, instances and Sqoop. The order
 * matters: most readers change a member only when their key occurs, so defaults must come first,
 * and the loader name needs the routine already read. Apart from the record's file delimiter,
 * results go only into the settings passed in.
 */
#include "common/LoadOptions.h"

#include "common/AttributeText.h"
#include "common/OptionText.h"

namespace {

char FirstLetter(std::string_view text)
{
    // The null character matches no letter in the switches and comparisons, so an empty type text
    // takes their default path.
    return text.empty() ? '\0' : text.front();
}

// Does not touch truncateOption, localBigDataFile, the pdw members or ssis; ParseLoadOptions sets
// those itself further down, except ssis.fastLoad, which the caller sets.
void ResetLoaderSettings(LoaderSettings& s)
{
    s.recordDelimiter.clear();
    s.loaderRoutine.clear();
    s.loaderName.clear();
    s.loaderOptions.clear();
    s.optionsDelimiter = ",";
    s.fileFormat.clear();
    s.modifier.clear();
    s.loadOption.clear();
    s.loggingMode.clear();
    s.enclosure = "\"";
    s.encodingType = 0;
    s.escape.clear();
    s.nullText.clear();
    s.nullTextNs.clear();
    s.compressOnRename = s.loadNewestFile = s.logDetail = s.fileLoop = 0;
    s.headTailValidation = s.failIncompleteLoad = s.auditAction = s.dataStoreLoadFile = 0;
    s.nativeOption.clear();
    s.checkExists = 1;
    s.insertHint.clear();
    s.unicode = 0;
    s.writeParameters = 1;
    s.distinct = 0;
    s.tptMode.clear();
    s.tptLoadAttributes.clear();
    s.tptOdbcAttributes.clear();
    s.characterSet.clear();
    s.characterSet2.clear();
    s.minSessionsText.clear();
    s.maxSessionsText.clear();
    s.readInstances = 1;
    s.writeInstances = 1;
    s.memorySize.clear();
    s.logJobName.clear();
    s.tableOptions.clear();
    s.toolOptions.clear();
    s.maxErrors = 0;
    s.sqoopGenericOptions.clear();
    s.sqoopToolOptions.clear();
    s.sqoopTempDir.clear();
    s.sqoopSplitBy.clear();
}

void SetFlag(std::string_view options, std::string_view key, int32_t& flag)
{
    // A flag is only ever raised here, so it must have been set to 0 before.
    if (HasOption(options, key))
        flag = 1;
}

// Emptied when the key occurs, so that a zero length leaves it empty.
void ReadClearedOption(std::string_view options, std::string_view key, std::size_t width, std::string& field)
{
    if (!HasOption(options, key))
        return;
    // Without this, an explicitly empty ENCLOSED= would leave the default double quote in place
    // instead of meaning no enclosure.
    field.clear();
    ReadFixedWidthOption(options, key, width, field);
}

void ReadOptionsText(std::string_view o, LoaderSettings& s)
{
    SetFlag(o, "LOAD_NEWEST;", s.loadNewestFile);
    SetFlag(o, "LOG_DETAIL;", s.logDetail);
    SetFlag(o, "FILE_LOOP;", s.fileLoop);
    SetFlag(o, "HEAD_TAIL_VALIDATE;", s.headTailValidation);
    SetFlag(o, "FAIL_INCOMPLETE_LOAD;", s.failIncompleteLoad);
    SetFlag(o, "AUDIT_ACTION;", s.auditAction);
    SetFlag(o, "COMPRESS_ON_RENAME;", s.compressOnRename);
    ReadFixedWidthOption(o, "REC_DELIM=", 4, s.recordDelimiter);
    ReadClearedOption(o, "ENCLOSED=", 4, s.enclosure);
    s.encodingType = GetAttributeInt(o, "ENCTYPE", s.encodingType);
    ReadClearedOption(o, "ESCAPE=", 2, s.escape);
    ReadClearedOption(o, "NULLAS=", 2, s.nullText);
    s.nullTextNs = GetAttributeString(o, "NULLASNS", s.nullTextNs);
    ReadFixedWidthOption(o, "MODIFIER=", 4, s.modifier);
    ReadFixedWidthOption(o, "OPTIONS=", 4, s.loaderOptions);
    // A key whose value cannot be read clears the default comma; a missing key keeps it.
    if (HasOption(o, "OPTIONS_DELIM=") && !ReadFixedWidthOption(o, "OPTIONS_DELIM=", 2, s.optionsDelimiter)) {
        s.optionsDelimiter.clear();
    }
    ReadFixedWidthOption(o, "FILEFMT=", 3, s.fileFormat);
    ReadFixedWidthOption(o, "ROUTINE=", 4, s.loaderRoutine);
    SetFlag(o, "DSS_LOAD_FILE;", s.dataStoreLoadFile);
    SetFlag(o, "DISTINCT;", s.distinct);
    if (HasOption(o, "UNICODE;") || HasOption(o, "UTF8;") || HasOption(o, "UTF8_NOBOM;"))
        s.unicode = 1;
    if (HasOption(o, "NOPARAMWRITE;"))
        s.writeParameters = 0;
    // Assigned whether or not the key occurs, so any option text that is not empty ends with one
    // of these two modes.
    s.loggingMode = HasOption(o, "MINIMAL_LOGGING;") ? "Minimal Logging" : "Recoverable Load";
    ReadFixedWidthOption(o, "LOAD_OPTION=", 4, s.loadOption);
    ReadFixedWidthOption(o, "INSERT_HINT=", 4, s.insertHint);
    ReadFixedWidthOption(o, "NATIVEOPTION=", 4, s.nativeOption);
    if (HasOption(o, "NO_CHECK_EXISTS;"))
        s.checkExists = 0;
}

std::string NativeLoaderName(int32_t targetDatabaseType, std::string_view connectionType, const std::string& routine)
{
    // The numbers are DatabaseType codes: 4 Teradata, 2 SQL Server, 3 Db2, 5 Oracle, 6 Netezza, 7
    // Greenplum and 10 ParAccel. The routine from the options counts only for Teradata, and for
    // Oracle when the connection type starts with H.
    switch (targetDatabaseType) {
    case 4: return routine.empty() ? "FastLoad" : routine;
    case 2: return "BULK INSERT";
    case 3: return "Load";
    case 5: return !routine.empty() && FirstLetter(connectionType) == 'H' ? routine : "SQL*Loader";
    case 6:
    case 7:
    case 10: return "Remote Load";
    default: return "";
    }
}

// The count written in the four characters after the key; no value follows.
void ReadInstanceCount(std::string_view o, std::string_view key, int32_t& count)
{
    const std::size_t start = o.find(key);
    if (start == std::string_view::npos)
        return;
    // For INST_READ=0004 the four characters give 4. substr stops at the end of the text, so a
    // shorter remainder is read as far as it goes.
    const int32_t value = LeadingInteger(o.substr(start + key.size(), 4));
    // Zero or a negative number keeps the default of 1 instance.
    if (value > 0)
        count = value;
}

std::string LocatedValue(std::string_view o, std::string_view key)
{
    const AttributeValueLocation location = FindAttributeValue(o, key);
    // The start is checked before substr, which throws when it lies beyond the end; a value that
    // would start at the very end counts as empty.
    if (!location.found() || static_cast<std::size_t>(location.valueStart) >= o.size())
        return {};
    return std::string(o.substr(location.valueStart, location.valueLength));
}

}  // namespace

int32_t GetLoadMethod(std::string_view loadType, std::string_view connectionType, bool hasLoadScript)
{
    const char connection = FirstLetter(connectionType);
    // Only the first letter of each type counts, and it is case-sensitive. For example, load type
    // S gives 8 with connection type W, 15 with O, D or Z, and 11 with others, while N gives the
    // native load 3 unless the connection type is H or U.
    switch (FirstLetter(loadType)) {
    case 'E': return 0;
    case 'D': return 1;
    case 'O': return 2;
    case 'N': return connection == 'H' || connection == 'U' ? 12 : NativeLoadMethod;
    case 'I': return 4;
    case 'T': return hasLoadScript ? 6 : 5;
    case 'F': return connection == 'W' ? 7 : 10;
    case 'S':
        if (connection == 'O' || connection == 'D' || connection == 'Z')
            return 15;
        return connection == 'W' ? 8 : 11;
    case 'X': return 9;
    case 'A': return 14;
    default: return -1;
    }
}

bool ParseLoadOptions(std::string_view o, int32_t loadMethod, int32_t targetDatabaseType,
                      std::string_view connectionType, std::string& fileDelimiter, LoaderSettings& s)
{
    ResetLoaderSettings(s);
    // The error limit applies only to native loads into SQL Server (code 2); for others it stays 0
    // even when the key is present.
    if (loadMethod == NativeLoadMethod && targetDatabaseType == 2)
        s.maxErrors = GetAttributeInt(o, "LD_MAXERRORS", 0);
    // An empty text skips this step, so loggingMode then stays empty instead of becoming
    // "Recoverable Load".
    if (!o.empty())
        ReadOptionsText(o, s);
    // Must follow ReadOptionsText, which fills loaderRoutine. For other load methods loaderName
    // stays empty and the file delimiter is left alone.
    if (loadMethod == NativeLoadMethod) {
        if (fileDelimiter.empty())
            fileDelimiter = "|";
        s.loaderName = NativeLoaderName(targetDatabaseType, connectionType, s.loaderRoutine);
    }
    ReadFixedWidthOption(o, "REC_DELIM=", 4, s.recordDelimiter);
    ReadFixedWidthOption(o, "TPTMODE=", 4, s.tptMode);
    ReadFixedWidthOption(o, "TPTLOAATT=", 4, s.tptLoadAttributes);
    ReadFixedWidthOption(o, "TPTODBCATT=", 4, s.tptOdbcAttributes);
    // Both character set members receive the same value, or both stay empty when none is read.
    if (ReadFixedWidthOption(o, "CHARSET=", 4, s.characterSet))
        s.characterSet2 = s.characterSet;
    ReadFixedWidthOption(o, "MINSESSION=", 4, s.minSessionsText);
    ReadFixedWidthOption(o, "MAXSESSION=", 4, s.maxSessionsText);

    // These members are not covered by ResetLoaderSettings, so they are cleared here; otherwise a
    // reused settings object would keep values from its previous load table.
    s.pdwLoadMode.clear();
    s.pdwUpsertKey.clear();
    s.pdwUseStage = 0;
    s.pdwMultiTransactionMode = 0;
    ReadFixedWidthOption(o, "PDWLOADMODE=", 2, s.pdwLoadMode);
    ReadFixedWidthOption(o, "PDWUPSERTKEY=", 4, s.pdwUpsertKey);
    SetFlag(o, "PDWUSESTAGE=TR", s.pdwUseStage);
    SetFlag(o, "PDWUSEMULTITRANSMODE=TR", s.pdwMultiTransactionMode);

    // Resets and fills the nested settings from the same option text, but keeps the fastLoad
    // default that the caller put there.
    ParseSsisOptions(o, s.ssis);

    ReadInstanceCount(o, "INST_READ=", s.readInstances);
    ReadInstanceCount(o, "INST_WRITE=", s.writeInstances);
    ReadFixedWidthOption(o, "MEM_SIZE=", 2, s.memorySize);
    ReadFixedWidthOption(o, "LJNAME=", 2, s.logJobName);
    ReadFixedWidthOption(o, "TBOPT=", 3, s.tableOptions);
    ReadFixedWidthOption(o, "TLOPT=", 3, s.toolOptions);
    s.truncateOption.clear();
    ReadFixedWidthOption(o, "TruncOption~=", 3, s.truncateOption);
    s.localBigDataFile = HasAttributeFlag(o, "VRNFILELOCAL") ? 1 : 0;
    s.sqoopGenericOptions = LocatedValue(o, "SQOOPGENERICOPT");
    s.sqoopToolOptions = LocatedValue(o, "SQOOPTOOLOPT");
    s.sqoopTempDir = LocatedValue(o, "SQOOPTEMPDIR");
    s.sqoopSplitBy = LocatedValue(o, "SQOOPSPLITBY");
    return true;
}
