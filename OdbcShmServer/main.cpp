// The bridge server: serves the ODBC calls of the client that started it,
// over the shared-memory channels the client created, through the driver
// manager of its own architecture. Started as
//   QxOdbcShmServer <management channel name>
// with the client's lifetime pipe as descriptor 3.
#include <sys/random.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "OdbcBridgeCommonLib/ChannelMemory.h"
#include "OdbcClientLib/QxOdbcDirectBackEnd.h"
#include "OdbcShmServer/BridgeRequestServer.h"
#include "OdbcShmServer/ChannelServing.h"
#include "OdbcShmServer/ServerLifetime.h"

namespace {

constexpr int kLifetimeFd = 3;

// Handle ids start at a random point of a large range, so that ids kept by a
// client from an earlier server name nothing here.
std::int32_t RandomFirstHandleId()
{
    std::uint32_t random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random)
        random = static_cast<std::uint32_t>(getpid()) << 8;
    return static_cast<std::int32_t>(random % (1u << 30)) + 1;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace Quorix;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <management channel name>\n", argv[0]);
        return 2;
    }
    if (!EndWithClient(kLifetimeFd)) {
        std::fprintf(stderr, "%s: must be started by its client\n", argv[0]);
        return 2;
    }
    // Descriptors that leaked from the client (pipes of its other children)
    // must not be held open here.
    close_range(kLifetimeFd + 1, ~0U, 0);

    try {
        ChannelMemory management = ChannelMemory::Open(argv[1], kManagementChannelSize);
        std::unique_ptr<IQxOdbcBackEnd> backEnd;
        std::string unavailable;
        try {
            backEnd = std::make_unique<QxOdbcDirectBackEnd>();
        } catch (const std::exception& e) {
            unavailable = e.what();
        }
        BridgeRequestServer requests(backEnd.get(), unavailable, RandomFirstHandleId());
        ServeManagementChannel(management, requests);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
}
