/*
 * Checks, without connecting to a data source, how the ODBC driver manager is loaded at run time
 * and what the direct back end does when a function is not there. The first two tests look at the
 * loader alone: which library a bound pointer came from, and what stays loaded after a failure.
 * The last builds a back end on an incomplete function table and reads its diagnostic.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "OdbcClientLib/QxOdbcDirectBackEnd.h"
#include "OdbcClientLib/QxOdbcDriverManager.h"

namespace {

using namespace Quorix::Odbc;
using Quorix::QxOdbcDirectBackEnd;
using Quorix::QxOdbcDriverManager;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string LibraryOf(void* function)
{
    // A failed lookup or a null file name becomes an empty string, since std::string must not be
    // built from a null pointer.
    Dl_info info {};
    return dladdr(function, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

TEST(QxOdbcDriverManager, BindsFromTheManagerAndFallsBackToTheInstaller)
{
    QxOdbcDriverManager driverManager;
    const auto& f = driverManager.Functions();
    ASSERT_NE(f.SQLAllocEnv, nullptr);
    EXPECT_THAT(LibraryOf(reinterpret_cast<void*>(f.SQLAllocEnv)), HasSubstr("libodbc.so"));
    ASSERT_NE(f.SQLConfigDataSourceW, nullptr);
    EXPECT_THAT(LibraryOf(reinterpret_cast<void*>(f.SQLConfigDataSourceW)), HasSubstr("libodbcinst.so"));
}

TEST(QxOdbcDriverManager, MissingInstallerIsReportedAndReleasesTheManager)
{
    try {
        QxOdbcDriverManager driverManager(QxOdbcDriverManager::DefaultManagerLibrary, "libqx-no-such-installer.so");
        FAIL() << "loaded a library that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), StartsWith("Error loading libqx-no-such-installer.so: "));
    }
    // RTLD_NOLOAD only finds libraries already in the process, so null shows that the failed
    // constructor left no manager loaded. Another live QxOdbcDriverManager would upset this check.
    EXPECT_EQ(dlopen(QxOdbcDriverManager::DefaultManagerLibrary, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// With the installer standing in for the manager, most names are found
// nowhere: the back end answers SQL_ERROR with a diagnostic instead of
// calling through an empty entry.
TEST(QxOdbcDirectBackEnd, FunctionMissingFromTheDriverManagerFailsWithADiagnostic)
{
    QxOdbcDirectBackEnd backEnd(std::make_unique<QxOdbcDriverManager>(QxOdbcDriverManager::DefaultInstallerLibrary,
                                                                      QxOdbcDriverManager::DefaultInstallerLibrary));
    SQLHENV environment = nullptr;
    EXPECT_EQ(backEnd.SQLAllocEnv(&environment), SQL_ERROR);

    SQLCHAR state[6] = {};
    SQLCHAR message[128] = {};
    // No environment was allocated, so the diagnostic is fetched with three null handles.
    EXPECT_EQ(backEnd.SQLErrorA(nullptr, nullptr, nullptr, state, nullptr, message, sizeof message, nullptr),
              SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(state), "IM001");
    EXPECT_STREQ(reinterpret_cast<char*>(message), "The driver manager does not provide SQLAllocEnv");
    EXPECT_EQ(backEnd.GetArchitecture(), 1);
    EXPECT_EQ(backEnd.GetMaxRowSize(10), std::nullopt);
}

}  // namespace
