#include <cstdio>

#include "QxVersion.h"

int main()
{
    std::printf("Scheduler from %s Version %s (build %s) using Oracle OCI\n",
                QX_VERSION_COMPANY_NAME, QX_VERSION_TEXT,
                QX_VERSION_SPECIAL_BUILD[0] ? QX_VERSION_SPECIAL_BUILD : "210317-053022");
    return 0;
}
