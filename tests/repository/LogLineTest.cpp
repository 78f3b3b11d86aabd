#include "repository/LogRowText.h"

#include "common/DatabaseTypes.h"

#include <gtest/gtest.h>

TEST(ParseLogLine, AuditLineFields)
{
    const auto line = ParseLogLine("Step 3: QxWrkAudit:I|Daily|load_x|812|Rows loaded|||31|7");
    ASSERT_EQ(line.kind, LogLine::Kind::Audit);
    EXPECT_EQ(line.row.status, "I");
    EXPECT_EQ(line.row.jobName, "Daily");
    EXPECT_EQ(line.row.taskName, "load_x");
    EXPECT_EQ(line.row.sequence, 812);
    EXPECT_EQ(line.row.message, "Rows loaded");
    EXPECT_EQ(line.row.databaseCode, "");
    EXPECT_EQ(line.row.databaseMessage, "");
    EXPECT_EQ(line.row.taskKey, 31);
    EXPECT_EQ(line.row.jobKey, 7);
}

TEST(ParseLogLine, ErrorLineEndsWithMessageTypeAndNullFieldsAreEmpty)
{
    const auto line = ParseLogLine("QxWrkError:E;job;task;5;bad row;<NULL>;ORA-1;9;4;WARN;");
    ASSERT_EQ(line.kind, LogLine::Kind::Error);
    EXPECT_EQ(line.row.status, "E");
    EXPECT_EQ(line.row.message, "bad row");
    EXPECT_EQ(line.row.databaseCode, "");
    EXPECT_EQ(line.row.databaseMessage, "ORA-1");
    EXPECT_EQ(line.row.jobKey, 4);
    EXPECT_EQ(line.row.messageType, "WARN");
}

TEST(ParseLogLine, TaskLineValues)
{
    EXPECT_EQ(ParseLogLine("QxWrkTask:,1,2,3,4,5,6,7,8,9,10").taskValues, (TaskRow {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Without a delimiter behind it a value reads 0 and reading stays put;
    // the tenth takes all the rest.
    EXPECT_EQ(ParseLogLine("QxWrkTask:,1,2").taskValues, (TaskRow {1, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(ParseLogLine("QxWrkTask:, -3, x,+4").taskValues, (TaskRow {-3, 0, 0, 0, 0, 0, 0, 0, 0, 4}));
}

TEST(ParseLogLine, MarkersAndMalformedLines)
{
    EXPECT_EQ(ParseLogLine("Rows loaded: 12").kind, LogLine::Kind::None);
    EXPECT_EQ(ParseLogLine("qxwrkaudit:I|a").kind, LogLine::Kind::None);
    // The audit marker is looked for first, wherever it stands.
    EXPECT_EQ(ParseLogLine("QxWrkError:E|x QxWrkAudit:W|j").kind, LogLine::Kind::Audit);
    const auto shortLine = ParseLogLine("QxWrkAudit:W");
    EXPECT_EQ(shortLine.kind, LogLine::Kind::Audit);
    EXPECT_EQ(shortLine.row.status, "W");
    EXPECT_EQ(shortLine.row.jobKey, 0);
    EXPECT_EQ(ParseLogLine("QxWrkTask:").taskValues, TaskRow {});
}

TEST(AuditProcedureCall, CutNeverSplitsACharacterOrADoubledQuote)
{
    AuditRow row;
    row.status = "I";
    row.jobName = std::string(63, 'j') + "\xC3\xA9";  // "é" would straddle the 64-byte column
    row.taskName = std::string(63, 't') + "'";
    const auto call = AuditProcedureCall(row, DatabaseType::Oracle);
    EXPECT_NE(call.find("'" + std::string(63, 'j') + "','"), std::string::npos) << call;
    EXPECT_NE(call.find("'" + std::string(63, 't') + "'''"), std::string::npos) << call;
}

// A message of 1,024 four-byte characters is cut to its column's 1,024
// bytes, on a character boundary, so that its literal stays far below the
// 4,000 bytes Oracle takes in one.
TEST(AuditProcedureCall, MessageOfFourByteCharactersIsCutByBytes)
{
    ErrorRow row;
    std::string emoji;
    for (int i = 0; i < 1024; ++i)
        emoji += "\xF0\x9F\x98\x80";
    row.message = emoji;
    row.databaseMessage = emoji;
    const std::string call = ErrorProcedureCall(row, DatabaseType::Oracle);
    const std::string cut = "'" + emoji.substr(0, 1024) + "'";
    EXPECT_NE(call.find(cut + ",''," + cut), std::string::npos);
    EXPECT_LT(call.size(), 4000u);
}

// SQL Server converts a plain literal to the server's code page on its way
// to the column, so a message in another script would arrive as "?": there
// every text argument is an N'' literal; the other databases keep plain ones.
TEST(AuditProcedureCall, TextsKeepEveryCharacterOnEveryRepository)
{
    ErrorRow row;
    row.status = "E";
    row.jobName = "\xE5\xA4\x9C\xE9\x96\x93";  // "夜間"
    row.taskName = "t'1";
    row.sequence = 3;
    row.message = "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0";  // "Ошибка"
    row.taskKey = 5;
    row.jobKey = 6;
    row.messageType = "M";
    const std::string arguments =
        "'E','\xE5\xA4\x9C\xE9\x96\x93','t''1', 3 ,'\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0','','', 5 , 6 ";
    const std::string national = "N'E',N'\xE5\xA4\x9C\xE9\x96\x93',N't''1', 3 "
                                 ",N'\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0',N'',N'', 5 , 6 ";
    EXPECT_EQ(AuditProcedureCall(row, DatabaseType::SqlServer), "QxWrkAudit(\t " + national + ")");
    EXPECT_EQ(ErrorProcedureCall(row, DatabaseType::SqlServer), "QxWrkError(\t " + national + ",N'M')");
    for (const int32_t type : {DatabaseType::Oracle, DatabaseType::Db2, DatabaseType::Teradata}) {
        EXPECT_EQ(AuditProcedureCall(row, type), "QxWrkAudit(\t " + arguments + ")") << type;
        EXPECT_EQ(ErrorProcedureCall(row, type), "QxWrkError(\t " + arguments + ",'M')") << type;
    }
}
