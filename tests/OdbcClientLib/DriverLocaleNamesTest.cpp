// setlocale as every library of the process sees it: a name it returned is
// still readable after later sets, in any thread.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>
#include <vector>

namespace {

void ProgramFunction()
{
}

class DriverLocaleNamesTest : public ::testing::Test {
protected:
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

// The drivers are loaded later and bind to the first definition the process
// exports: the program's own.
TEST_F(DriverLocaleNamesTest, TheProgramExportsTheOneDriversBindTo)
{
    Dl_info exported {}, program {};
    ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, "setlocale"), &exported), 0);
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&ProgramFunction), &program), 0);
    EXPECT_EQ(exported.dli_fbase, program.dli_fbase) << "setlocale comes from " << exported.dli_fname;
}

TEST_F(DriverLocaleNamesTest, ANameReturnedOutlivesLaterSets)
{
    const char* first = std::setlocale(LC_CTYPE, "C.UTF-8");
    ASSERT_NE(first, nullptr);
    std::setlocale(LC_CTYPE, "C");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    EXPECT_STREQ(first, "C.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), std::setlocale(LC_ALL, nullptr));
}

// What a driver's connect does in each thread: set LC_CTYPE, then read the
// name for its codeset while the others set it again.
TEST_F(DriverLocaleNamesTest, ThreadsSettingAndReadingAtOnceReadWhatWasSet)
{
    std::vector<std::thread> threads;
    std::vector<int> misread(4, 0);
    for (int& count : misread)
        threads.emplace_back([&count] {
            for (int n = 0; n < 2000; ++n) {
                const char* name = std::setlocale(LC_CTYPE, n % 2 ? "C.UTF-8" : "C");
                std::this_thread::yield();
                const std::string read = name;
                if (read != "C.UTF-8" && read != "C")
                    ++count;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(misread, std::vector<int>(4, 0));
}

}  // namespace
