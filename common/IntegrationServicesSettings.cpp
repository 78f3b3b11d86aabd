/*
 * Turns an option text into IntegrationServicesSettings. ParseSsisOptions first writes the
 * defaults, so that nothing remains from an earlier parse, and then lets each key found override
 * its own member. The fastLoad member and the numeric commit and batch sizes are not reset here;
 * they belong to the caller.
 */
#include "common/IntegrationServicesSettings.h"

#include "common/AttributeText.h"
#include "common/OptionText.h"

namespace {

void ReadCodePage(std::string_view options, std::string_view key, int32_t& given, int32_t& codePage)
{
    if (!HasOption(options, key))
        return;
    // The key alone marks the code page as given. If its value cannot be read, codePage keeps the
    // 0 set by the defaults.
    given = 1;
    std::string value;
    if (ReadFixedWidthOption(options, key, 2, value))
        codePage = LeadingInteger(value);
}

}  // namespace

bool ParseSsisOptions(std::string_view options, IntegrationServicesSettings& settings)
{
    settings.tableLock = 1;
    settings.rowCount = 1;
    settings.batchSizeText.clear();
    // The largest int32_t value, held as text like a commit size read from the options.
    settings.commitSizeText = "2147483647";
    settings.modeText.clear();
    settings.upsertKeyText.clear();
    settings.rollback = 0;
    settings.useStage = 0;
    settings.columnEncapsulation.clear();
    // The two case settings number "none" differently: 4 for the target, where 3 is explicit none,
    // and 3 for the source.
    settings.targetCase = 4;
    settings.sourceCase = 3;
    settings.destinationUseDefaultCodePage = 0;
    settings.destinationCodePageGiven = 0;
    settings.destinationCodePage = 0;
    settings.sourceUseDefaultCodePage = 0;
    settings.sourceCodePageGiven = 0;
    settings.sourceCodePage = 0;

    // With neither key present, the caller's fastLoad stays. FALSE is tested first, so it wins
    // when both keys occur.
    if (HasOption(options, "SSISFASTLOAD=FALSE;")) {
        settings.fastLoad = 0;
    } else if (HasOption(options, "SSISFASTLOAD=TRUE;")) {
        settings.fastLoad = 1;
    }
    // Table lock and row count start at 1, so their keys can only switch them off; rollback and
    // stage start at 0 and can only be switched on.
    if (HasOption(options, "SSISTABLELOCK=FA"))
        settings.tableLock = 0;

    if (HasOption(options, "TGTCASE=UPPER;")) {
        settings.targetCase = 1;
    } else if (HasOption(options, "TGTCASE=LOWER;")) {
        settings.targetCase = 2;
    } else if (HasOption(options, "TGTCASE=NONE;")) {
        settings.targetCase = 4;
    } else if (HasOption(options, "TGTCASE=EXPLICITNONE;")) {
        settings.targetCase = 3;
    }
    if (HasOption(options, "SRCCASE=UPPER;")) {
        settings.sourceCase = 1;
    } else if (HasOption(options, "SRCCASE=LOWER;")) {
        settings.sourceCase = 2;
    } else if (HasOption(options, "SRCCASE=NONE;")) {
        settings.sourceCase = 3;
    }

    if (HasOption(options, "SSISCOUNT=FALSE;"))
        settings.rowCount = 0;
    ReadFixedWidthOption(options, "SSISBATCH=", 4, settings.batchSizeText);
    ReadFixedWidthOption(options, "SSISCOMMIT=", 4, settings.commitSizeText);
    ReadFixedWidthOption(options, "COL_ENCAP=", 4, settings.columnEncapsulation);
    if (HasOption(options, "SSISDESTUSEDEFCODE=TR"))
        settings.destinationUseDefaultCodePage = 1;
    if (HasOption(options, "SSISSRCUSEDEFCODE=TR"))
        settings.sourceUseDefaultCodePage = 1;
    // The given flag lets a caller tell a code page that was written as 0 from one that was not
    // written.
    ReadCodePage(options, "SSISDESTCODEPAGE=", settings.destinationCodePageGiven, settings.destinationCodePage);
    ReadCodePage(options, "SSISSRCCODEPAGE=", settings.sourceCodePageGiven, settings.sourceCodePage);
    ReadFixedWidthOption(options, "SSISMODE=", 2, settings.modeText);
    ReadFixedWidthOption(options, "SSISUPSERTKEY=", 4, settings.upsertKeyText);
    if (HasOption(options, "SSISROLLBACK=TR"))
        settings.rollback = 1;
    if (HasOption(options, "SSISUSESTAGE=TR"))
        settings.useStage = 1;
    return true;
}
