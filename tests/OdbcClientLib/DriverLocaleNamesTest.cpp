// setlocale as every library of the process sees it: a name it returned is
// still readable after later sets, in any thread.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <string>
#include <thread>
#include <vector>

#include "common/Format.h"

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

// The first use of a name keeps its copy: many threads setting names
// never set before, all at once, each read what it set, and a name set
// again is the copy kept. glibc takes any modifier after "@" on a locale it
// has, so the names are new and the locale is C.UTF-8; they are of one
// length, so that a name freed while it is read is soon another's.
TEST_F(DriverLocaleNamesTest, ThreadsSettingNewNamesAtOnceEachReadTheNameTheySet)
{
    constexpr int Threads = 16;
    constexpr int Rounds = 100;
    const auto nameOf = [](int round, int thread) { return Format("C.UTF-8@qx%03dt%02d", round, thread); };
    std::vector<std::vector<const char*>> returned(Threads, std::vector<const char*>(Rounds));
    std::vector<int> misread(Threads, 0);
    std::atomic<int> ready {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (ready < Threads)
                std::this_thread::yield();
            for (int round = 0; round < Rounds; ++round) {
                const std::string name = nameOf(round, t);
                const char* set = std::setlocale(LC_CTYPE, name.c_str());
                returned[t][round] = set;
                if (set == nullptr || name != set)
                    ++misread[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(misread, std::vector<int>(Threads, 0));
    int changedLater = 0;
    int keptTwice = 0;
    for (int t = 0; t < Threads; ++t)
        for (int round = 0; round < Rounds; ++round) {
            const std::string name = nameOf(round, t);
            const char* kept = returned[t][round];
            changedLater += kept == nullptr || name != kept ? 1 : 0;
            keptTwice += std::setlocale(LC_CTYPE, name.c_str()) != kept ? 1 : 0;
        }
    EXPECT_EQ(changedLater, 0);
    EXPECT_EQ(keptTwice, 0);
}

}  // namespace
