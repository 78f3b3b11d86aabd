/*
 * Checks how version strings are read from a resource's translations and how edition details are
 * found by code. ReadVersionStrings answers an empty string on success and the error text
 * otherwise.
 */
#include "common/VersionResource.h"

#include <gtest/gtest.h>

#include "QxVersion.h"
#include "common/OemSupport.h"

using Quorix::Util::VersionResource;
using Quorix::Util::VersionStrings;

TEST(VersionResource, FirstTranslationWithCompanyNameIsPostProcessed)
{
    // The first translation has an empty company name, so it is passed over as a whole and its
    // product name must not leak into the result.
    const VersionResource resource = {
        {0x0407, 0x04b0, {{"CompanyName", ""}, {"ProductName", "skipped"}}},
        {0x0409,
         0x04b0,
         {{"CompanyName", "Firm"}, {"FileVersion", "2, 5, 0, 7"}, {"LegalCopyright", "(c) Firm (C) 2026"}}},
    };
    VersionStrings strings;
    // The chosen translation has no product name, so success has to clear the old value rather
    // than keep it.
    strings.productName = "stale";
    EXPECT_EQ(Quorix::Util::ReadVersionStrings(resource, strings), "");
    EXPECT_EQ(strings.companyName, "Firm");
    EXPECT_EQ(strings.fileVersion, "2.5.0.7");
    EXPECT_EQ(strings.copyright, "\u00a9 Firm \u00a9 2026");
    EXPECT_EQ(strings.productName, "");
}

TEST(VersionResource, NoCompanyNameIsAnError)
{
    VersionStrings strings;
    strings.companyName = "kept";
    EXPECT_EQ(Quorix::Util::ReadVersionStrings({}, strings), "Failed to determine Program details.");
    EXPECT_EQ(Quorix::Util::ReadVersionStrings({{1, 2, {{"ProductName", "x"}}}}, strings),
              "Failed to determine Program details.");
    // On failure the caller's strings stay as they were.
    EXPECT_EQ(strings.companyName, "kept");
}

TEST(VersionResource, ProgramVersionComesFromTheBuild)
{
    VersionStrings strings;
    ASSERT_EQ(Quorix::Util::GetOEMStringsFromVersionResource(strings), "");
    // Ties the test to the name of its own executable, which has to contain "common_tests".
    EXPECT_NE(strings.modulePath.find("common_tests"), std::string::npos);
    EXPECT_EQ(strings.companyName, QX_VERSION_COMPANY_NAME);
    EXPECT_EQ(strings.fileVersion, QX_VERSION_TEXT);
}

TEST(OemSupport, EditionsByCode)
{
    OemSupportDetails details;
    // An unknown code answers false but still fills in the default details, so callers can use
    // them either way.
    EXPECT_FALSE(GetOEMSupportDetails("nobody", details));
    EXPECT_EQ(details.companyDisplayName, "Quorix");
    EXPECT_EQ(details.documentationKey, "Software\\Quorix\\ZIV\\Documentation");
    EXPECT_TRUE(GetOEMSupportDetails("ziv", details));
    EXPECT_EQ(details.companyDisplayName, "Quorix");
    // The same object is used again, so each call has to overwrite what the one before it left.
    EXPECT_TRUE(GetOEMSupportDetails("norda", details));
    EXPECT_EQ(details.companyDisplayName, "Nordanalytics");
    EXPECT_EQ(details.productKey, "Software\\Nordanalytics\\NDW");
}
