#include "repository/TemplateClientSupport.h"

#include <mutex>
#include <utility>

namespace Quorix::TemplateEngine {
namespace {
std::mutex makerMutex;
ClientSupportMaker& Maker()
{
    static ClientSupportMaker maker;
    return maker;
}
}  // namespace

void SetClientSupportMaker(ClientSupportMaker maker)
{
    std::lock_guard lock(makerMutex);
    Maker() = std::move(maker);
}

std::unique_ptr<IClientSupport> MakeClientSupport(int32_t connectArgument, const std::string& metaUser)
{
    ClientSupportMaker maker;
    {
        std::lock_guard lock(makerMutex);
        maker = Maker();
    }
    return maker ? maker(connectArgument, metaUser) : nullptr;
}
}  // namespace Quorix::TemplateEngine
