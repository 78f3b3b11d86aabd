#include "repository/VrnService.h"

#include <mutex>
#include <utility>

namespace Quorix::VRN {
namespace {
std::mutex makerMutex;
ServiceClientMaker& Maker()
{
    static ServiceClientMaker maker;
    return maker;
}
}  // namespace

void SetServiceClientMaker(ServiceClientMaker maker)
{
    std::lock_guard lock(makerMutex);
    Maker() = std::move(maker);
}

std::unique_ptr<IServiceClient> MakeServiceClient(const ServiceAddress& address)
{
    ServiceClientMaker maker;
    {
        std::lock_guard lock(makerMutex);
        maker = Maker();
    }
    if (!maker)
        throw LastErrorException {"No VRN service client is installed"};
    return maker(address);
}
}  // namespace Quorix::VRN
