/*
 * Checks how the scheduler finds its ini file, reads the [Service] and [Odbc] sections into
 * SchedulerSettings, and turns a stored password back into plain text. The fixture writes ini and
 * key files into a temporary folder and points the environment there, and Read builds a new reader
 * each time, so rejected lines of one read do not show up in the next. Settings outlive a reader,
 * so tests that compare against defaults assign new settings before each case. Descrambling is
 * reached in two ways: through the Version and Key File lines of an ini file, and by direct calls
 * with keys built in the test.
 */
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <unistd.h>

#include "scheduler/process/IniFileReader.h"
#include "scheduler/process/PasswordDescrambler.h"
#include "scheduler/process/Rc4.h"
#include "tests/fixtures/PlantedFifo.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

// Exactly 32 printable characters, the form the key file check asks for. The same constant goes
// into the key file and into the tests' own encryption, so what a test scrambles is what the
// reader can descramble.
const std::string TestRc4Key = "Test-Key-0123456789-abcdefghijkl";

// Grid keys of the tests: rows dealt in the order 2, 0, 3, 1; rule 1 mirrors
// a..z, rule 2 mirrors 0..9, rule 3 mirrors A..Z; positions cycle 1, 2, 3.
const std::string TestKeyFile = "RC4 Key=" + TestRc4Key +
    "\nGrid Row Order=2031\nGrid Rule 1=97,122,219\nGrid Rule 2=48,57,105\nGrid Rule 3=65,90,155\n"
    "Grid Rule 4=33,47,80\nGrid Rule 5=33,47,80\nGrid Rule 6=33,47,80\nGrid Rule 7=33,47,80\n"
    "Grid Rule 8=33,47,80\nGrid Rule 9=33,47,80\nGrid Position Rules=123\n";

class IniFileReaderTest : public ::testing::Test {
protected:
    IniFileReaderTest() : log(settings, runState, events)
    {
        // Both places lie in the temporary folder, so a test finds just the files it wrote. The
        // service name is part of the ini file's name: "svc" makes it bin/QxlSched_svc.ini, and a
        // test that resets the settings must set the name again before it reads.
        environment.programPath = folder / "bin/QxlSched";
        environment.commonDataFolder = folder / "etc";
        settings.serviceName = "svc";
    }

    std::string WriteBesideProgram(const std::string& content) { return folder.Write("bin/QxlSched_svc.ini", content); }

    // Writes the file first, then reads with kind 1, the place beside the program. The new reader
    // starts with no rejected lines, so a test can compare the complete list after the call.
    bool Read(const std::string& content)
    {
        WriteBesideProgram(content);
        reader = std::make_unique<IniFileReader>(settings, log, environment);
        return reader->ReadIniFile(1);
    }

    // Writes a key file and returns the ini line that names it. The default mode 0600 matters,
    // because a key file that others may read is refused. Calls with the same name write to the
    // same path, so key files that must exist side by side need names of their own.
    std::string KeyFileLine(const std::string& content = TestKeyFile, mode_t mode = 0600,
                            const std::string& name = "keys")
    {
        return "Key File=" + folder.Write(name, content, mode) + "\n";
    }

    // Members are built in the order they are declared. The log is constructed from settings,
    // runState and events, so these must stay above it; the reader stands last and is destroyed
    // before the objects it was given.
    TempFolder folder;
    SchedulerSettings settings;
    RunState runState;
    RecordingEventLog events;
    SchedulerLog log;
    IniFileEnvironment environment;
    std::unique_ptr<IniFileReader> reader;
};

// Builds the stored form of a password for the RC4 versions: a clear length byte, then the
// encrypted text, which itself starts with the password's length plus one. For "pw" the plain text
// is the byte 3 and "pw", the cipher has 3 bytes, and the result has 4 bytes and starts with 3.
// The lengths must fit in one byte.
std::string CountedRc4(const std::string& password)
{
    std::string cipher = Rc4Transform(TestRc4Key, std::string(1, static_cast<char>(password.size() + 1)) + password);
    return std::string(1, static_cast<char>(cipher.size())) + cipher;
}

}  // namespace

TEST(IniFileLocation, LooksBesideTheProgramThenInTheCommonFolderThenUnderTheProgramsName)
{
    // Kind 1 puts "_svc.ini" behind the program's path, kind 2 uses the common folder and needs no
    // program path, and kind 3 adds just ".ini". An ".exe" ending is dropped first. From
    // "/opt/QxlOCI/bin/QxlSched" the text from "OCI" on is dropped, which leaves "/opt/Qxl" and
    // gives "/opt/Qxl_svc.ini". Kind 1 without a program path and the unknown kind 4 give no path
    // at all.
    struct Case {
        int kind;
        std::optional<std::string> programPath;
        std::optional<std::string> expected;
    } cases[] = {
        {1, "/opt/q/bin/QxlSched", "/opt/q/bin/QxlSched_svc.ini"},
        {1, "/opt/QxlOCI/bin/QxlSched", "/opt/Qxl_svc.ini"},
        {1, "/mnt/c/q/QxlSched.exe", "/mnt/c/q/QxlSched_svc.ini"},
        {2, "/opt/q/bin/QxlSched", "/etc/Quorix/Scheduler/QxlSched_svc.ini"},
        {2, std::nullopt, "/etc/Quorix/Scheduler/QxlSched_svc.ini"},
        {3, "/opt/q/bin/QxlSched", "/opt/q/bin/QxlSched.ini"},
        {3, "/mnt/c/q/QxlSched.exe", "/mnt/c/q/QxlSched.ini"},
        {1, std::nullopt, std::nullopt},
        {4, "/opt/q/bin/QxlSched", std::nullopt},
    };
    for (const Case& c : cases) {
        IniFileEnvironment environment {c.programPath, 0, "/etc"};
        EXPECT_EQ(c.expected, IniFilePath(c.kind, "svc", environment)) << c.kind << " " << c.programPath.value_or("-");
    }
}

TEST_F(IniFileReaderTest, MissingFileIsReportedAsInformationBesideTheProgramAndAsErrorInTheCommonFolder)
{
    reader = std::make_unique<IniFileReader>(settings, log, environment);
    EXPECT_FALSE(reader->ReadIniFile(1));
    EXPECT_FALSE(reader->ReadIniFile(2));
    // One event for each look. After a miss beside the program the common folder can still be
    // tried, so that event is mere information; a miss in the common folder is an error.
    ASSERT_EQ(2u, events.events.size());
    EXPECT_EQ(EventType::Information, events.events[0].type);
    EXPECT_EQ("ini open failed " + (folder / "bin/QxlSched_svc.ini"), events.events[0].strings[1]);
    EXPECT_EQ(EventType::Error, events.events[1].type);
    EXPECT_EQ("ini open failed " + (folder / "etc/Quorix/Scheduler/QxlSched_svc.ini"), events.events[1].strings[1]);
    EXPECT_EQ("svc", events.events[1].source);

    // The same reader succeeds once the file exists, so an earlier failed look does not stick to
    // it.
    folder.Write("etc/Quorix/Scheduler/QxlSched_svc.ini", "[Service]\nScheduler Name=FROM_ETC\n");
    EXPECT_TRUE(reader->ReadIniFile(2));
    EXPECT_EQ("FROM_ETC", settings.schedulerName);
}

// A file that is there but cannot be read is named with its reason (a
// missing one is not), and the other place is looked at as for a missing
// file. A FIFO planted there is refused, not waited on.
TEST_F(IniFileReaderTest, AFileThatCannotBeReadIsNamedWithItsReason)
{
    const std::string besideProgram = folder / "bin/QxlSched_svc.ini";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string reason;
    };
    // Each entry plants something else under the ini file's name and gives the reason expected in
    // the message. The makers run later, inside the loop, because they all use the same path.
    std::vector<Case> cases = {
        {"a folder", [&] { std::filesystem::create_directories(besideProgram); }, "it is a directory"},
        {"a FIFO", [&] { qxtest::PlantFifo(besideProgram); }, "it is a FIFO"},
        {"a link to itself", [&] { std::filesystem::create_symlink(besideProgram, besideProgram); },
         "Too many levels of symbolic links"},
    };
    // The superuser reads whatever the mode says.
    if (geteuid() != 0)
        cases.push_back(
            {"no permission", [&] { folder.Write("bin/QxlSched_svc.ini", "[Service]\n", 0); }, "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left a folder, FIFO, link or unreadable file under this name. The empty
        // folder is then made anew, since a FIFO or link can only be created in a folder that
        // exists.
        std::filesystem::remove_all(folder / "bin");
        std::filesystem::create_directories(folder / "bin");
        c.make();
        // The case before has read FROM_ETC into the scheduler name. Without new settings the
        // check at the end of the loop would pass on that old value even if the second read did
        // nothing.
        settings = SchedulerSettings();
        settings.serviceName = "svc";
        reader = std::make_unique<IniFileReader>(settings, log, environment);
        // Opening a FIFO for reading normally blocks until someone opens it for writing, so the
        // read runs under a time limit.
        qxtest::ReturnsWithin(besideProgram, [&] { EXPECT_FALSE(reader->ReadIniFile(1)); });
        EXPECT_FALSE(reader->Found());
        EXPECT_EQ(reader->UnreadableFiles(), 1);
        // Compared before the second read, with a reader made for this case, so the list must hold
        // exactly this one line.
        EXPECT_EQ(reader->RejectedLines(),
                  std::vector<std::string> {"Ini file " + besideProgram + " cannot be read: " + c.reason});

        folder.Write("etc/Quorix/Scheduler/QxlSched_svc.ini", "[Service]\nScheduler Name=FROM_ETC\n");
        EXPECT_TRUE(reader->ReadIniFile(2));
        EXPECT_EQ(settings.schedulerName, "FROM_ETC");
        std::filesystem::remove(folder / "etc/Quorix/Scheduler/QxlSched_svc.ini");
    }

    // A missing file is no problem of its own.
    std::filesystem::remove_all(folder / "bin");
    // A new reader is needed here, because the last case's reader still carries its unreadable
    // file and its rejected line.
    reader = std::make_unique<IniFileReader>(settings, log, environment);
    EXPECT_FALSE(reader->ReadIniFile(1));
    EXPECT_EQ(reader->UnreadableFiles(), 0);
    EXPECT_TRUE(reader->RejectedLines().empty());
}

TEST_F(IniFileReaderTest, UnknownProgramPathFailsWithTheSystemError)
{
    environment.programPath.reset();
    // With no program path there is no file name to try, and this number is what the message must
    // show. The text goes to standard output and not to the log, so the capture has to start
    // before the call.
    environment.programPathError = 2;
    IniFileReader unknown(settings, log, environment);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(unknown.ReadIniFile(1));
    EXPECT_EQ("Unable to Parse ini file. Error 2\n", testing::internal::GetCapturedStdout());
}

TEST_F(IniFileReaderTest, ReadsEveryKeyOfBothSectionsWithLfOrCrLf)
{
    // The empty line before [Odbc] is part of the format: it ends the first section. Without it
    // the [Odbc] header would be read as one more line of [Service].
    const std::string ini =
        "; scheduler\n[Service]\nHostname=host1\nIP Service=ips\nScheduler Name=SCHED7\nService Login=svcuser\n"
        "Work Directory=/var/work\nName=QxlProd\nLocal User=lu\nLocal Pass=lp\nDisplay=Prod Scheduler\n"
        "Logfile=/var/log/q.log\nLog Level=3\nLog Generations=4\nMax Jobs=12\nRefresh Interval=15\nClean Hour=22\n"
        "Tns Service=ORCL\nLoad Type=odbc\nVersion=4000000\nMeta Database=META\n\n"
        "[Odbc]\nODBC=qxl_prod\nDSN Architecture=64\nUser=scott\nPassword=tiger\nTzo Schema=tzo\n";
    // The second round must give the same values with CR LF: no CR may stay at the end of a value,
    // and an empty line made of CR LF must still end the section. The settings are reset so that
    // the first round's values cannot answer for the second.
    for (const bool crLf : {false, true}) {
        settings = SchedulerSettings();
        settings.serviceName = "svc";
        std::string content = ini;
        if (crLf) {
            content.clear();
            for (char c : ini)
                content += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        ASSERT_TRUE(Read(content)) << crLf;
        const SchedulerSettings& s = settings;
        EXPECT_EQ("host1", s.hostName);
        EXPECT_EQ("ips", s.ipService);
        EXPECT_EQ("SCHED7", s.schedulerName);
        EXPECT_EQ("svcuser", s.serviceLogin);
        // Several values are changed on the way in: the work directory gets its closing separator,
        // "odbc" becomes "ODBC" and switches direct path loading off, "META" also yields the
        // qualifier "META.", the architecture 64 is stored as 1, and "tzo" becomes "tzo.".
        EXPECT_EQ("/var/work/", s.workDirectory);
        EXPECT_EQ("QxlProd", s.serviceName);
        EXPECT_EQ("lu", s.localUser);
        EXPECT_EQ("lp", s.localPassword);
        EXPECT_EQ("Prod Scheduler", s.displayName);
        EXPECT_EQ("/var/log/q.log", s.logFile);
        EXPECT_EQ(3, s.logLevel);
        EXPECT_EQ(4, s.logGenerations);
        EXPECT_EQ(12, s.maxJobs);
        EXPECT_EQ(15, s.refreshInterval);
        EXPECT_EQ(22, s.cleanHour);
        EXPECT_EQ("ORCL", s.tnsService);
        EXPECT_EQ("ODBC", s.loadType);
        EXPECT_EQ(0, s.directPathLoad);
        EXPECT_EQ("4000000", s.version);
        EXPECT_EQ("META", s.metadataDatabase);
        EXPECT_EQ("META.", s.metadataQualifier);
        EXPECT_EQ("qxl_prod", s.dataSource);
        EXPECT_EQ(1, s.dsnArchitecture);
        EXPECT_EQ("scott", s.user);
        // Version 4000000 is below the versions that scramble, so the password is taken as it
        // stands and no key file is needed.
        EXPECT_EQ("tiger", s.password);
        EXPECT_EQ("tzo.", s.tzoSchema);
        EXPECT_TRUE(reader->PasswordGiven());
        EXPECT_TRUE(events.events.empty());
    }
}

TEST_F(IniFileReaderTest, SectionAndKeyEdgeCases)
{
    // Each case starts from default settings, so a check for "qxl", "oracle" or "qxlbkg" means
    // that the line had no effect. Read must return true in all of them: a line that is ignored
    // does not make the file fail.
    struct Case {
        const char* name;
        std::string ini;
        std::function<void(const SchedulerSettings&)> check;
    } cases[] = {
        {"odbc section before the service section is ignored",
         "[Odbc]\nODBC=early\nUser=early\n\n[Service]\nScheduler Name=S1\n",
         [](const SchedulerSettings& s) {
             // Sections are looked for in order, [Service] first, so an [Odbc] section above it is
             // passed over and both defaults stay.
             EXPECT_EQ("qxl", s.dataSource);
             EXPECT_EQ("oracle", s.user);
             EXPECT_EQ("S1", s.schedulerName);
         }},
        {"a second header without an empty line is a line of the first section",
         "[Service]\nScheduler Name=S2\n[Odbc]\nODBC=lost\nLocal User=svc-key\n",
         [](const SchedulerSettings& s) {
             EXPECT_EQ("qxl", s.dataSource);
             // The header and "ODBC=lost" match no key of this section, but reading goes on behind
             // them, so the later "Local User" still counts.
             EXPECT_EQ("svc-key", s.localUser);
         }},
        {"scheduler name and host name do not set the service name", "[Service]\nScheduler Name=S3\nHostname=H3\n",
         [](const SchedulerSettings& s) {
             EXPECT_EQ("S3", s.schedulerName);
             EXPECT_EQ("H3", s.hostName);
             EXPECT_EQ("svc", s.serviceName);
         }},
        {"the value is counted from the line's start", "[Service]\nDisplay Name=xyz\n",
         [](const SchedulerSettings& s) { EXPECT_EQ("ay Name=xyz", s.serviceName); }},
        {"IP Service counts only at the line's start", "[Service]\n IP Service=late\n",
         [](const SchedulerSettings& s) { EXPECT_EQ("qxlbkg", s.ipService); }},
        {"a Windows work directory gets a backslash", "[Service]\nWork Directory=d:\\work\n",
         [](const SchedulerSettings& s) { EXPECT_EQ("d:\\work\\", s.workDirectory); }},
        {"a work directory that ends with its separator stays", "[Service]\nWork Directory=/w/\n",
         [](const SchedulerSettings& s) { EXPECT_EQ("/w/", s.workDirectory); }},
        {"an empty work directory empties the setting", "[Service]\nWork Directory=\n",
         [](const SchedulerSettings& s) { EXPECT_EQ("", s.workDirectory); }},
        {"load type odbcx", "[Service]\nLoad Type=odbcx\n",
         [](const SchedulerSettings& s) {
             // At most four characters are kept, in capitals: "odbcx" gives "ODBC" and "Direct"
             // gives "DIRE". An empty value leaves the default "Direct" with direct path loading
             // on.
             EXPECT_EQ("ODBC", s.loadType);
             EXPECT_EQ(0, s.directPathLoad);
         }},
        {"load type Direct", "[Service]\nLoad Type=Direct\n",
         [](const SchedulerSettings& s) {
             EXPECT_EQ("DIRE", s.loadType);
             EXPECT_EQ(1, s.directPathLoad);
         }},
        {"an empty load type", "[Service]\nLoad Type=\n",
         [](const SchedulerSettings& s) {
             EXPECT_EQ("Direct", s.loadType);
             EXPECT_EQ(1, s.directPathLoad);
         }},
        {"the last line without a line feed keeps all its characters", "[Service]\n\n[Odbc]\nUser=lastuser",
         [](const SchedulerSettings& s) { EXPECT_EQ("lastuser", s.user); }},
        {"an unknown DSN architecture leaves the setting", "[Service]\n\n[Odbc]\nDSN Architecture=128\n",
         [](const SchedulerSettings& s) { EXPECT_EQ(0, s.dsnArchitecture); }},
        {"numbers read like atoi",
         "[Service]\nLog Level=abc\nMax Jobs= 12x\nLog Generations=99999999999\nRefresh Interval=999999999999\n",
         [](const SchedulerSettings& s) {
             // Text without digits gives 0, and for " 12x" the leading space and the trailing
             // letter are skipped, which gives 12. The 11 digits of the log generations fit the
             // field but not 32 bits, so the largest value is taken; 12 digits no longer fit, and
             // the default 30 stays.
             EXPECT_EQ(0, s.logLevel);
             EXPECT_EQ(12, s.maxJobs);
             EXPECT_EQ(INT32_MAX, s.logGenerations);
             EXPECT_EQ(30, s.refreshInterval);  // 12 characters: longer than the field
         }},
        {"an empty metadata database keeps the qualifier", "[Service]\nMeta Database=M1\nMeta Database=\n",
         [](const SchedulerSettings& s) {
             EXPECT_EQ("", s.metadataDatabase);
             // The second, empty line clears the database name but does not touch the qualifier
             // made from the first one.
             EXPECT_EQ("M1.", s.metadataQualifier);
         }},
        {"an empty TNS service takes the data source", "[Service]\n\n[Odbc]\nODBC=dsn9\nTzo Schema=\n",
         [](const SchedulerSettings& s) {
             // No Tns Service was given, so the data source fills in for it. An empty Tzo Schema
             // stays empty and gets no dot.
             EXPECT_EQ("dsn9", s.tnsService);
             EXPECT_EQ("", s.tzoSchema);
         }},
        {"a value of exactly the field's length is taken", "[Service]\nScheduler Name=" + std::string(63, 'n') + "\n",
         [](const SchedulerSettings& s) { EXPECT_EQ(std::string(63, 'n'), s.schedulerName); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings = SchedulerSettings();
        settings.serviceName = "svc";
        ASSERT_TRUE(Read(c.ini));
        c.check(settings);
    }
}

TEST_F(IniFileReaderTest, ValueLongerThanItsFieldIsRefusedNamingTheKey)
{
    // Each value is just too long: 64 characters against 63 for the name and the password, and 3 +
    // 125 = 128 against 127 for the log file. The work directory has 1 + 126 = 127 characters as
    // written, but the separator that is added makes it 128.
    ASSERT_TRUE(Read("[Service]\nScheduler Name=" + std::string(64, 'n') + "\nLogfile=/l/" + std::string(125, 'f') +
                     "\nWork Directory=/" + std::string(126, 'w') + "\n\n[Odbc]\nPassword=" + std::string(64, 'p') +
                     "\n"));
    EXPECT_EQ("WIN001", settings.schedulerName);
    EXPECT_EQ("/var/log/Quorix/qxlbkg.log", settings.logFile);
    EXPECT_EQ("/var/lib/Quorix/Work/", settings.workDirectory);
    EXPECT_EQ("", settings.password);
    // A refused password counts as not given, and the default values of the other settings stay.
    // Even so the read as a whole succeeds.
    EXPECT_FALSE(reader->PasswordGiven());
    EXPECT_EQ((std::vector<std::string> {
                  "Ini value of \"Scheduler Name=\" is longer than 63 characters; the line is ignored",
                  "Ini value of \"Logfile=\" is longer than 127 characters; the line is ignored",
                  "Ini value of \"Work Directory=\" is longer than 127 characters; the line is ignored",
                  "Ini value of \"Password=\" is longer than 63 characters; the line is ignored",
              }),
              reader->RejectedLines());
}

TEST_F(IniFileReaderTest, NegativeMaxJobsIsRefusedNamingTheKey)
{
    ASSERT_TRUE(Read("[Service]\nMax Jobs=-3\n"));
    // This 3 is the default that was there before the read, not -3 with its sign dropped.
    EXPECT_EQ(3, settings.maxJobs);
    EXPECT_EQ(
        (std::vector<std::string> {"Ini value of \"Max Jobs=\" is a negative number of jobs; the line is ignored"}),
        reader->RejectedLines());
}

TEST(Rc4, MatchesTheStandardKeystream)
{
    // RC4 combines the text with a key stream byte by byte, so the output is as long as the input,
    // here 9 and 5 bytes. The same call encrypts and decrypts, which the other tests use to build
    // stored passwords.
    EXPECT_EQ(std::string("\xBB\xF3\x16\xE8\xD9\x40\xAF\x0A\xD3", 9), Rc4Transform("Key", "Plaintext"));
    EXPECT_EQ(std::string("\x10\x21\xBF\x04\x20", 5), Rc4Transform("Wiki", "pedia"));
}

TEST_F(IniFileReaderTest, VersionSelectsHowThePasswordIsDescrambled)
{
    // "1\3z\3\3\3b\3" deals into rows 2,0,3,1 and reads back as "zb1" and
    // filler; rule 1 turns the z into an a.
    const std::string gridStored = std::string("1\x03z\x03\x03\x03") + "b\x03";
    // Below 4001000 the stored text is the password, even when a key file is named.
    ASSERT_TRUE(Read("[Service]\nVersion=4000999\n" + KeyFileLine() + "\n[Odbc]\nPassword=" + gridStored + "\n"));
    EXPECT_EQ(gridStored, settings.password);

    // The eight characters form four rows of two: "1\3" is row 2, "z\3" row 0, "\3\3" row 3 and
    // "b\3" row 1. Read down the first column they give z, b, 1. Rule 1 turns z into 219 - 122 =
    // 97, which is a; rules 2 and 3 leave b and 1 alone, as these are outside their ranges.
    ASSERT_TRUE(Read("[Service]\nVersion=4001000\n" + KeyFileLine() + "\n[Odbc]\nPassword=" + gridStored + "\n"));
    EXPECT_EQ("ab1", settings.password);

    // With four characters each row holds one: Q is row 0 and 2 is row 1. Rule 1 leaves the
    // capital Q, and rule 2 turns 2 into 105 - 50 = 55, which is 7. The literal is split because
    // "\x032" would be read as a single character.
    ASSERT_TRUE(Read("[Service]\nVersion=4001000\n" + KeyFileLine() +
                     "\n[Odbc]\nPassword=\x03Q\x03"
                     "2\n"));
    EXPECT_EQ("Q7", settings.password);

    // The seven characters of "s3cret!" give an 8-byte cipher behind a length byte of 8.
    ASSERT_TRUE(Read("[Service]\nVersion=5000000\n" + KeyFileLine() +
                     "\n[Odbc]\nUser=u\nPassword=" + CountedRc4("s3cret!") + "\n"));
    EXPECT_EQ("s3cret!", settings.password);
    EXPECT_TRUE(events.events.empty());
}

TEST_F(IniFileReaderTest, CountedPasswordInItsEscapedForm)
{
    const std::string password = "pw-with-escape";
    std::string cipher = Rc4Transform(TestRc4Key, std::string(1, static_cast<char>(password.size() + 1)) + password);
    const char marker = '\x7f';
    // On reading, each marker byte stands for a zero byte. A marker that was in the cipher already
    // would come back as zero and spoil the password, so the test needs a cipher without one.
    ASSERT_EQ(std::string::npos, cipher.find(marker));
    std::string escaped = cipher;
    std::replace(escaped.begin(), escaped.end(), '\0', marker);
    // The escaped form is "z", the cipher's length, the marker, then the cipher: 3 + 15 bytes for
    // this password of 14 characters. Swapping zero bytes for markers leaves the length as it is.
    // Version 4001001 already takes the RC4 path; 4001000 is still the grid.
    std::string stored = std::string("z") + static_cast<char>(escaped.size()) + marker + escaped;
    ASSERT_TRUE(Read("[Service]\nVersion=4001001\n" + KeyFileLine() + "\n[Odbc]\nPassword=" + stored + "\n"));
    EXPECT_EQ(password, settings.password);
}

TEST(PasswordDescrambler, RefusesMalformedStoredValues)
{
    GridKeys keys;
    keys.rowOrder = {0, 1, 2, 3};
    keys.positionRules = "1";
    std::string output = "unchanged";
    std::string error;
    // Five characters do not fill four rows evenly. The 52 of the next line would, but are too
    // many. In both cases the output must keep its old text.
    EXPECT_FALSE(DescramblePasswordV1("abcde", output, keys, error));
    EXPECT_FALSE(DescramblePasswordV1(std::string(52, 'a'), output, keys, error));
    EXPECT_EQ("unchanged", output);

    // A single character is too short to hold a length and a cipher, and gives an empty password
    // with success. The 250 characters below are not in the counted form and come back as they
    // are.
    EXPECT_TRUE(DescramblePasswordV2("x", output, TestRc4Key, error));
    EXPECT_EQ("", output);
    EXPECT_TRUE(DescramblePasswordV2(std::string(250, 'q'), output, TestRc4Key, error));
    EXPECT_EQ(std::string(250, 'q'), output);
    // A length byte of 0 after decryption: not scrambled with this key.
    std::string zeroLength = std::string(1, '\x02') + Rc4Transform(TestRc4Key, std::string("\0x", 2));
    // The encrypted length byte is the password's length plus one, so even an empty password would
    // have 1 there and 0 cannot occur.
    EXPECT_FALSE(DescramblePasswordV2(zeroLength, output, TestRc4Key, error));
    EXPECT_NE(std::string::npos, error.find("does not descramble"));
    // A length byte that claims more than was stored.
    std::string tooLong = std::string(1, '\x02') + Rc4Transform(TestRc4Key, "\x09x");
    // A length byte of 9 promises eight characters, but one follows; a matching value would have
    // been 2.
    EXPECT_FALSE(DescramblePasswordV2(tooLong, output, TestRc4Key, error));
}

TEST_F(IniFileReaderTest, ScrambledPasswordWithoutUsableKeysFailsClearlyAndIsNotUsed)
{
    // All the key files are written while this table is built, before the first case runs. Each
    // has a name of its own, or a later one would replace the content of an earlier one.
    struct Case {
        const char* name;
        std::string keyLine;
        std::string expectedError;
    } cases[] = {
        {"no key file", "Key File=" + (folder / "absent") + "\n", "Cannot open key file"},
        {"key file readable by others", KeyFileLine(TestKeyFile, 0644, "open-keys"), "readable by its owner only"},
        {"key file without the RC4 key", KeyFileLine("Grid Row Order=0123\n", 0600, "grid-keys"),
         "has no \"RC4 Key\" entry"},
        {"RC4 key of the wrong length", KeyFileLine("RC4 Key=short\n", 0600, "short-keys"),
         "must be 32 printable characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.events.clear();
        // Unlike a value that is too long, a password that cannot be descrambled makes the whole
        // read fail. The setting stays empty, so the scrambled text is never used as a password.
        EXPECT_FALSE(
            Read("[Service]\nVersion=5000000\n" + c.keyLine + "\n[Odbc]\nPassword=" + CountedRc4("pw") + "\n"));
        EXPECT_EQ("", settings.password);
        // The file was found: the start-up looks for no other and reports
        // this with the file's other problems.
        EXPECT_TRUE(reader->Found());
        ASSERT_EQ(1u, reader->RejectedLines().size());
        const std::string& problem = reader->RejectedLines()[0];
        EXPECT_NE(std::string::npos, problem.find("Unable to descramble the ini file password: "));
        EXPECT_NE(std::string::npos, problem.find(c.expectedError)) << problem;
    }
}

TEST(PasswordDescrambler, GridKeysMustBeComplete)
{
    platform::SecretKeyFile file;
    // A set of keys that is accepted as it is. The table below spoils one entry at a time in a
    // copy, so each refusal can only come from that entry.
    file.values = {{"Grid Row Order", "0123"}, {"Grid Position Rules", "12"}};
    for (int rule = 1; rule <= 9; ++rule)
        file.values["Grid Rule " + std::to_string(rule)] = "97,122,219";
    std::string error;
    EXPECT_TRUE(GridKeysFrom(file, error).has_value()) << error;

    // "0012" deals row 0 twice and row 3 never, and "97,122" lacks its third number. In
    // "0,255,200" the first two do not add up to the third, so 255 would be mirrored to -55. "120"
    // asks for a rule 0, while the rules are numbered from 1 to 9.
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {{"Grid Row Order", "0012"},
                 {"Grid Rule 4", "97,122"},
                 {"Grid Rule 5", "0,255,200"},
                 {"Grid Position Rules", "120"}};
    for (const Case& c : cases) {
        platform::SecretKeyFile broken = file;
        broken.values[c.name] = c.value;
        // Cleared so that the message of the case before cannot satisfy the search for the entry's
        // name.
        error.clear();
        EXPECT_FALSE(GridKeysFrom(broken, error).has_value()) << c.name;
        EXPECT_NE(std::string::npos, error.find(c.name)) << error;
    }
}
