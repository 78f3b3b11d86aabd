// libFuzzer target: the forward scan over an XML data file. Every scan ends
// in End or Broken; each row found starts with its row element, is shorter
// than 8,000 characters and holds no NUL; rows come in file order; and a
// long gap after the first row (the window then moves on) changes nothing.
// Each row also goes through the INSERT builder of every repository type.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/DatabaseTypes.h"
#include "tasks/hostscript/XmlRowReader.h"
#include "tests/fixtures/FuzzSupport.h"

namespace {

struct Scan {
    XmlRowReader::Prologue prologue;
    std::vector<std::string> rows;
    std::vector<std::uint64_t> ends;
    bool broken = false;
};

Scan ScanFile(const qxfuzz::InputFile& input, const std::string& bytes)
{
    std::FILE* file = input.Open(bytes);
    XmlRowReader reader(file);
    Scan scan {reader.ReadPrologue(), {}, {}, false};
    std::string row;
    int steps = 0;
    while (scan.prologue == XmlRowReader::Prologue::Found) {
        FUZZ_CHECK(++steps <= static_cast<int>(bytes.size()) + 1);
        const XmlRowReader::Row found = reader.NextRow(row);
        if (found == XmlRowReader::Row::End)
            break;
        if (found == XmlRowReader::Row::Broken) {
            FUZZ_CHECK(!reader.Problem().empty());
            scan.broken = true;
            break;
        }
        FUZZ_CHECK(row.starts_with("<" + reader.RowName()));
        FUZZ_CHECK(row.size() < 8000);
        FUZZ_CHECK(row.find('\0') == std::string::npos);
        FUZZ_CHECK(reader.Offset() <= bytes.size());
        FUZZ_CHECK(bytes.compare(reader.Offset() - row.size(), row.size(), row) == 0);
        FUZZ_CHECK(scan.ends.empty() || reader.Offset() - row.size() >= scan.ends.back());
        scan.rows.push_back(row);
        scan.ends.push_back(reader.Offset());
    }
    std::fclose(file);
    return scan;
}

void BuildInserts(const std::string& row)
{
    const std::vector<XmlLoadColumn> columns = {
        {"id", "int", "ID"}, {"loaded", "date", "When"}, {"stamp", "datetime", "When"}, {"note", "varchar", "v"}};
    for (const std::int32_t repository :
         {DatabaseType::SqlServer, DatabaseType::Oracle, DatabaseType::Db2, DatabaseType::Teradata}) {
        int notUtf8 = 0;
        const std::optional<std::string> insert = BuildXmlInsert("t", columns, row, repository, &notUtf8);
        FUZZ_CHECK(notUtf8 >= 0 && notUtf8 <= static_cast<int>(columns.size()));
        if (insert) {
            FUZZ_CHECK(insert->starts_with("Insert into t (id, loaded, stamp, note) values ("));
            FUZZ_CHECK(insert->ends_with(")"));
        }
    }
}

}  // namespace

// The first byte sets the length of the gap, the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const qxfuzz::InputFile input("rows.xml");
    const std::size_t gapLength = data[0] * 1024u;
    const std::string bytes = qxfuzz::Text(data + 1, size - 1);

    const Scan scan = ScanFile(input, bytes);
    for (const std::string& row : scan.rows)
        BuildInserts(row);
    // A row cut off by the file's end would run on into the gap.
    if (scan.ends.empty() || gapLength == 0 || !scan.rows.front().ends_with(">"))
        return 0;
    std::string gapped = bytes;
    gapped.insert(scan.ends.front(), std::string(gapLength, ' '));
    const Scan again = ScanFile(input, gapped);
    FUZZ_CHECK(again.prologue == scan.prologue);
    FUZZ_CHECK(again.rows == scan.rows);
    FUZZ_CHECK(again.broken == scan.broken);
    return 0;
}
