#include "common/VersionResource.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "QxVersion.h"
#include "common/TextReplace.h"

namespace Quorix::Util {

namespace {

std::string ValueOf(const VersionTranslation& translation, const std::string& name)
{
    const auto found = translation.values.find(name);
    return found == translation.values.end() ? std::string() : found->second;
}

}  // namespace

const VersionResource& ProgramVersionResource()
{
    static const VersionResource resource = {{
        0x0409,
        0x04b0,
        {
            {"CompanyName", QX_VERSION_COMPANY_NAME},
            {"PrivateBuild", QX_VERSION_PRIVATE_BUILD},
            {"ProductName", QX_VERSION_PRODUCT_NAME},
            {"InternalName", QX_VERSION_INTERNAL_NAME},
            {"FileDescription", QX_VERSION_FILE_DESCRIPTION},
            {"FileVersion", QX_VERSION_FILE_VERSION},
            {"SpecialBuild", QX_VERSION_SPECIAL_BUILD},
            {"LegalCopyright", QX_VERSION_LEGAL_COPYRIGHT},
        },
    }};
    return resource;
}

std::string ReadVersionStrings(const VersionResource& resource, VersionStrings& out)
{
    const auto translation =
        std::ranges::find_if(resource, [](const VersionTranslation& t) { return !ValueOf(t, "CompanyName").empty(); });
    if (translation == resource.end())
        return "Failed to determine Program details.";
    out.companyName = ValueOf(*translation, "CompanyName");
    out.oemCode = ValueOf(*translation, "PrivateBuild");
    out.productName = ValueOf(*translation, "ProductName");
    out.internalName = ValueOf(*translation, "InternalName");
    out.fileDescription = ValueOf(*translation, "FileDescription");
    out.fileVersion = ValueOf(*translation, "FileVersion");
    out.buildStamp = ValueOf(*translation, "SpecialBuild");
    out.copyright = ValueOf(*translation, "LegalCopyright");
    // Text here is UTF-8, so the sign is its two-byte form.
    ReplaceAll(out.copyright, "(c)", "\u00a9");
    ReplaceAll(out.copyright, "(C)", "\u00a9");
    ReplaceAll(out.fileVersion, ",", ".");
    std::erase(out.fileVersion, ' ');
    return {};
}

std::string GetOEMStringsFromVersionResource(VersionStrings& out)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "Failure getting module path";
    out.modulePath = path.string();
    return ReadVersionStrings(ProgramVersionResource(), out);
}

}  // namespace Quorix::Util
