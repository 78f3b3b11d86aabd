/*
 * Checks the Hadoop connector name lookups and the storage of the last attribute error.
 */
#include "common/StaticTables.h"

#include <gtest/gtest.h>

#include <thread>

TEST(StaticTables, HadoopConnectorMapsWorkBothWays)
{
    EXPECT_FALSE(HadoopConnectorDisplayName(L"NeverRegistered").has_value());
    InitHadoopConnectorNames();
    EXPECT_EQ(HadoopConnectorDisplayName(L"Oracle_OLH"), L"Oracle Loader for Hadoop");
    EXPECT_EQ(HadoopConnectorCode(L"No Connector (Native SSH)"), L"NoConnector");
    // The reverse lookup takes display names, so a code finds nothing.
    EXPECT_FALSE(HadoopConnectorCode(L"Oracle_OLH").has_value());
}

TEST(StaticTables, HadoopAttributeErrorIsPerThread)
{
    LastHadoopAttributeError() = L"bad port";
    std::wstring seenByOtherThread = L"unset";
    // The join ends the thread before the string it writes by reference is read.
    std::thread([&] { seenByOtherThread = LastHadoopAttributeError(); }).join();
    EXPECT_EQ(seenByOtherThread, L"");
    EXPECT_EQ(LastHadoopAttributeError(), L"bad port");
}
