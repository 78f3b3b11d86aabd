/*
 * Picks one of three constant rows by OEM code, copies its texts into the caller's structure and
 * builds the registry key names from them. The details are filled for every code; the return value
 * alone tells whether the code was known.
 */
#include "common/OemSupport.h"

#include <algorithm>
#include <cctype>

namespace {

struct EditionRow {
    const char* linkLabel;
    const char* link;
    const char* supportContact;
    const char* salesContact;
    const char* companyDisplayName;
    const char* productCode;
    const char* registryCompanyName;
};

// The values are matched to the fields of EditionRow by position, and all have the same type, so a
// swapped pair would compile unnoticed.
constexpr EditionRow MakerRow = {
    "Quorix Support Forum",
    "https://support.quorix.example/forum",
    "Contact support@quorix.example",
    "sales@quorix.example",
    "Quorix",
    "ZIV",
    "Quorix",
};
constexpr EditionRow NordanalyticsRow = {
    "Nordanalytics Help Centre",
    "https://help.nordanalytics.example",
    "Contact helpdesk@nordanalytics.example",
    "sales@nordanalytics.example",
    "Nordanalytics",
    "NDW",
    "Nordanalytics",
};
constexpr EditionRow KestrelRow = {
    "Kestrel Data Support",
    "https://support.kestreldata.example",
    "Contact support@kestreldata.example",
    "sales@kestreldata.example",
    "Kestrel Data",
    "KDW",
    "KestrelData",
};

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    // Texts of different length are unequal. The cast to unsigned char is needed because toupper
    // is undefined for negative values other than EOF.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

bool GetOEMSupportDetails(std::string_view oemCode, OemSupportDetails& details)
{
    // The maker's row is the fallback, so an unknown code returns false but still leaves complete
    // details.
    const EditionRow* row = &MakerRow;
    bool known = true;
    if (EqualIgnoringCase(oemCode, OemCodeNordanalytics)) {
        row = &NordanalyticsRow;
    } else if (EqualIgnoringCase(oemCode, OemCodeKestrel)) {
        row = &KestrelRow;
    } else {
        known = EqualIgnoringCase(oemCode, OemCodeMaker) || EqualIgnoringCase(oemCode, OemCodeMakerZiv);
    }
    details.linkLabel = row->linkLabel;
    details.link = row->link;
    details.supportContact = row->supportContact;
    details.salesContact = row->salesContact;
    details.companyDisplayName = row->companyDisplayName;
    details.productCode = row->productCode;
    details.registryCompanyName = row->registryCompanyName;
    // Each key extends the one before, so this order must stay. Registry name R and product code P
    // end in "Software\R\P\Documentation".
    details.companyKey = "Software\\" + details.registryCompanyName;
    details.productKey = details.companyKey + "\\" + details.productCode;
    details.documentationKey = details.productKey + "\\Documentation";
    return known;
}
