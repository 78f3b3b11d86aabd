/*
 * Chooses the routes by which target operations reach outside services. A maker is stored under a
 * mutex; the first call of Routes() on an operations object runs it and keeps the result, so a
 * maker installed later affects only operations that have not asked yet. If there is no maker, or
 * it returns null, UnavailableRoutes takes over and writes its refusals into the same operations
 * object it was made for.
 */
#include "target/DelegatedRoutes.h"

#include "common/Format.h"
#include "repository/CQxlTemplateCom.h"
#include "target/TargetOperations.h"

#include <mutex>
#include <utility>

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t indexObjectType = 10;
constexpr int32_t viewAliasObjectType = 68;

std::mutex makerMutex;
// The function-local static is constructed on first use, so a maker can be installed even during
// static initialisation. Both users hold makerMutex while they touch the reference.
DelegatedRoutesMaker& Maker()
{
    static DelegatedRoutesMaker maker;
    return maker;
}

// The routes of a program that installed none: templates are looked up, so
// that an object without one is built as usual, but nothing is rendered,
// and no VRN or tabular request can be made.
class UnavailableRoutes final : public IDelegatedRoutes {
public:
    explicit UnavailableRoutes(TargetOperations& operations) : operations_(operations) { }

    bool EvaluateDdlTemplate(structQxlObject& object, OperationType operation, std::string& ddl,
                             DatabaseTypeDescriptor&) override
    {
        if (!ddl.empty())
            return false;
        operations_.lastErrorText.clear();
        // Without metaCom the error text stays empty, which callers read as "no template linked"
        // rather than as a failure.
        if (operations_.metaCom == nullptr)
            return false;
        // An index or a view alias uses the template of the object it
        // belongs to.
        const bool parentTemplate = object.objectType == indexObjectType || object.objectType == viewAliasObjectType;
        // Key and type are chosen independently, so a parentKey of 0 keeps the object's own key
        // even when parentType is taken.
        const int32_t key = parentTemplate && object.parentKey >= 1 ? object.parentKey : object.objectKey;
        const int32_t type = parentTemplate && object.parentType >= 1 ? object.parentType : object.objectType;
        operations_.metaCom->lastErrorText.clear();
        const auto linked = CQxlTemplateCom::OpenLinkedTemplate(*operations_.metaCom, key, type, operation);
        if (!linked) {
            // The text is copied even when empty: empty means that nothing is linked, while a
            // repository message marks a failed lookup.
            operations_.lastErrorText = operations_.metaCom->lastErrorText;
            return false;
        }
        // The non-empty text is what stops a caller from treating the object as one without a
        // template and building it from its columns.
        operations_.lastErrorText =
            Format("Template %s cannot be rendered: no template engine is available.", linked->GetName().c_str());
        return false;
    }

    bool GetVrnDropDdl(structQxlObject&, int32_t, std::vector<std::string>&) override { return VrnUnavailable(); }
    bool RunVrnOperation(int32_t, int32_t, int32_t) override { return VrnUnavailable(); }
    // This and the next two methods report only through errorText; they touch neither
    // lastErrorText nor the output, unlike the calls that go through VrnUnavailable().
    bool GetVrnCreateDdl(int32_t, int32_t, bool, bool, std::string& errorText, std::vector<std::string>&) override
    {
        errorText = vrnUnavailable;
        return false;
    }
    bool GetVrnTruncateDdl(int32_t, int32_t, std::string& errorText, std::vector<std::string>&) override
    {
        errorText = vrnUnavailable;
        return false;
    }
    bool GetVrnCommentDdl(int32_t, int32_t, std::string& errorText, std::vector<std::string>&) override
    {
        errorText = vrnUnavailable;
        return false;
    }

    TabularToolOutcome RunTabularTool(const structQxlObject&, const structQxlTarget&, const std::wstring&,
                                      uint32_t) override
    {
        // A default outcome has run state 3 and result code 0, so Succeeded() is false.
        return {};
    }
    void ReportTabularToolResult(const TabularToolOutcome&) override
    {
        operations_.lastReturnCode = -1;
        operations_.warning = false;
        operations_.lastErrorText = "The MSAS Tabular tool is not available.";
        operations_.AppendOutput(operations_.lastErrorText);
    }

private:
    static constexpr const char* vrnUnavailable = "The VRN service is not available.";

    bool VrnUnavailable()
    {
        operations_.lastErrorText = vrnUnavailable;
        operations_.AppendOutput(operations_.lastErrorText);
        return false;
    }

    // Not owned. Routes() stores this object inside the operations it refers to, which must
    // outlive it.
    TargetOperations& operations_;
};
}  // namespace

// Installing an empty function brings back the fallback for routes made afterwards.
void SetDelegatedRoutesMaker(DelegatedRoutesMaker maker)
{
    std::lock_guard lock(makerMutex);
    Maker() = std::move(maker);
}

std::unique_ptr<IDelegatedRoutes> MakeDelegatedRoutes(TargetOperations& operations)
{
    DelegatedRoutesMaker maker;
    {
        std::lock_guard lock(makerMutex);
        // The maker is copied under the lock but called after its release, so it may itself use
        // these functions without deadlocking on the non-recursive mutex.
        maker = Maker();
    }
    if (maker)
        if (auto routes = maker(operations))
            return routes;
    return std::make_unique<UnavailableRoutes>(operations);
}

}  // namespace Quorix::TargetAccess

namespace Quorix::TargetAccess {

IDelegatedRoutes& TargetOperations::Routes()
{
    if (!delegatedRoutes)
        delegatedRoutes = MakeDelegatedRoutes(*this);
    return *delegatedRoutes;
}

}  // namespace Quorix::TargetAccess
