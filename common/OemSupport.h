#pragma once
// Support texts and registry key names of the program's editions: the
// maker's own and two partner (OEM) editions, chosen by the OEM code of the
// version data.

#include <string>
#include <string_view>

struct OemSupportDetails {
    std::string linkLabel;
    std::string link;
    std::string supportContact;
    std::string salesContact;
    std::string companyDisplayName;
    std::string productCode;
    std::string registryCompanyName;
    std::string companyKey;  // "Software\" + registry company name
    std::string productKey;  // company key + "\" + product code
    std::string documentationKey;  // product key + "\Documentation"
};

// The partner codes select the partners' rows; every other code the maker's.
inline constexpr const char* OemCodeMaker = "QXL";
inline constexpr const char* OemCodeMakerZiv = "ZIV";
inline constexpr const char* OemCodeNordanalytics = "NORDA";
inline constexpr const char* OemCodeKestrel = "KESTREL";

// Fills the details of the edition the code selects (compared without
// regard to case). True when the code is one of the partners' or one of
// the maker's two product codes.
bool GetOEMSupportDetails(std::string_view oemCode, OemSupportDetails& details);
