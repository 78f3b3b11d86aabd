/*
 * Checks that scrambled connection passwords are turned back into plain text and that a wrong or
 * absent key is reported instead of yielding garbage. Most tests scramble a text with the helpers
 * from EditorScrambling.h and pass the key straight to DescrambleStoredValue. The last two instead
 * work on the key kept behind ConnectionPasswordKey(), which outlives a single call, so each step
 * there also checks what the step before left behind.
 */
#include "repository/PasswordDescrambling.h"
#include "tests/repository/EditorScrambling.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
// Both keys are 32 characters long, so they are equally well formed; the refused keys further down
// are made by changing that length or adding a tab.
const std::string testKey = "Kx7#pQ2!mZ9@wR4$tY6%uI8^oP0&aS1*";
const std::string otherKey = "abcdefghijklmnopqrstuvwxyz012345";

// Takes the body as it is, counted length byte included, so a test can build bodies whose count
// does not fit their text.
std::string Scramble(const std::string& body, const std::string& key)
{
    return qxtest::EditorScrambleBody(body, key);
}

std::string ScramblePlain(const std::string& plain, const std::string& key)
{
    return qxtest::EditorScramble(plain, key);
}

// A failure is recorded without ending the test, and "<failed>" is returned so that the caller's
// comparison fails as well instead of reading an empty optional.
std::string Descramble(const std::string& stored, const std::string& key = testKey)
{
    const auto result = DescrambleStoredValue(stored, key);
    EXPECT_TRUE(result.plain.has_value()) << result.error;
    return result.plain.value_or("<failed>");
}
}  // namespace

TEST(PasswordDescrambling, RecoversWhatTheEditorScrambled)
{
    // If the count includes its own byte, as in the six-byte body further down, 126 characters
    // give 127, the highest value of a signed byte.
    const std::string cases[] = {"", "s", "Secret#2024", "pass word with 'quotes' and ;=~", std::string(126, 'x')};
    for (const auto& plain : cases)
        EXPECT_EQ(Descramble(ScramblePlain(plain, testKey)), plain) << plain;
}

TEST(PasswordDescrambling, ReadsTheEscapedFormOfZeroBytes)
{
    // Find a plain text whose scrambled body holds a zero byte, so that it is
    // stored in the escaped form.
    for (char c = 'a'; c <= 'z'; ++c) {
        for (size_t length = 1; length < 40; ++length) {
            const std::string plain(length, c);
            const auto stored = ScramblePlain(plain, testKey);
            // A leading 'z' marks the escaped form. The first such value ends the search, and
            // finding none is a failure, so the test cannot pass without having checked anything.
            if (stored[0] != 'z')
                continue;
            EXPECT_EQ(Descramble(stored), plain);
            return;
        }
    }
    FAIL() << "no plain text needed the escaped form";
}

TEST(PasswordDescrambling, ZeroByteInThePlainTextEndsIt)
{
    // The size 6 is given because the literal holds a zero byte that would otherwise end the
    // string at "ab". The literal is split after \x06 because a and b are hex digits and would
    // join the escape.
    EXPECT_EQ(Descramble(Scramble(std::string("\x06"
                                              "ab\0cd",
                                              6),
                                  testKey)),
              "ab");
}

TEST(PasswordDescrambling, LengthByteBeyondTheBodyTakesWhatThereIs)
{
    // The count 0x50 is 80, but three characters follow.
    EXPECT_EQ(Descramble(Scramble("\x50"
                                  "abc",
                                  testKey)),
              "abc");
}

TEST(PasswordDescrambling, ValuesWithoutABodyAreEmptyAndLongValuesUnchanged)
{
    for (const char* stored : {"", "q", "z", "zq"})
        EXPECT_EQ(Descramble(stored), "") << stored;
    // A 250-character value comes back as it is, even without a key.
    const std::string longValue(250, 'p');
    EXPECT_EQ(Descramble(longValue), longValue);
    EXPECT_EQ(DescrambleStoredValue(longValue, std::nullopt).plain, longValue);
}

TEST(PasswordDescrambling, FailsWithoutAKeyRatherThanGuessing)
{
    const auto result = DescrambleStoredValue(ScramblePlain("Secret", testKey), std::nullopt);
    EXPECT_FALSE(result.plain.has_value());
    EXPECT_NE(result.error.find("no key"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(connectionKeyEntry), std::string::npos) << result.error;
}

TEST(PasswordDescrambling, FailsForAValueNotScrambledWithTheKey)
{
    // A counted length of 0 or below cannot come from this key.
    for (const char counted : {'\0', '\x80', '\xff'}) {
        // Read as signed bytes the three counts are 0, -128 and -1. The one-character string is
        // built by count so that '\0' is kept.
        const auto result = DescrambleStoredValue(Scramble(std::string(1, counted) + "abc", testKey), testKey);
        EXPECT_FALSE(result.plain.has_value()) << static_cast<int>(counted);
        EXPECT_NE(result.error.find("not scrambled with the configured key"), std::string::npos);
    }
}

TEST(PasswordDescrambling, KeyComesFromTheKeyFileEntry)
{
    EXPECT_EQ(UseConnectionPasswordKey({{"RC4 Key", otherKey}, {connectionKeyEntry, testKey}}), "");
    EXPECT_EQ(ConnectionPasswordKey(), testKey);

    // A list without the entry is no error, but it clears the key set just before.
    EXPECT_EQ(UseConnectionPasswordKey({{"RC4 Key", otherKey}}), "");
    EXPECT_EQ(ConnectionPasswordKey(), std::nullopt);

    // These are 31 characters, 33 characters, and 32 with a tab at the end.
    for (const std::string& bad : {testKey.substr(1), testKey + "x", std::string(31, 'a') + "\t"}) {
        EXPECT_NE(SetConnectionPasswordKey(bad), "") << bad;
        EXPECT_EQ(ConnectionPasswordKey(), std::nullopt);
    }
}

TEST(PasswordDescrambling, KeyFileIsReadWithItsOwnerOnlyRule)
{
    char folder[] = "/tmp/qx-key-XXXXXX";
    // mkdtemp writes the unique name into its argument, hence the array instead of a string
    // literal.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/QxlSched.keys";
    {
        std::ofstream file(path);
        // The key's line ends in \r\n, and the \r must not become part of the key.
        file << "# descrambling keys\nRC4 Key=" << otherKey << "\n" << connectionKeyEntry << "=" << testKey << "\r\n";
    }
    chmod(path.c_str(), 0644);
    EXPECT_NE(LoadConnectionPasswordKey(path), "");
    EXPECT_EQ(ConnectionPasswordKey(), std::nullopt);

    // Only the mode has changed since the refused load, so the mode alone decides.
    chmod(path.c_str(), 0600);
    EXPECT_EQ(LoadConnectionPasswordKey(path), "");
    EXPECT_EQ(ConnectionPasswordKey(), testKey);

    // A failed load also drops the key that the good load had set.
    EXPECT_NE(LoadConnectionPasswordKey(path + ".missing"), "");
    EXPECT_EQ(ConnectionPasswordKey(), std::nullopt);
    std::remove(path.c_str());
    rmdir(folder);
}
