// libFuzzer target: the texts of the repository the scheduler parses:
// attribute and option texts, load options, Hadoop attribute pairs, "$...$"
// tokens, metadata references, table placeholders and scrambled stored
// values. What is written reads back the same, what is not a token stays as
// it was, and every text ends in a result or a stated error.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "common/AttributeText.h"
#include "common/LoadOptions.h"
#include "common/MetaSqlPlaceholders.h"
#include "repository/HadoopAttributeText.h"
#include "repository/MetadataReferenceTokenReplacer.h"
#include "repository/PasswordDescrambling.h"
#include "repository/TokenSubstitution.h"
#include "tests/fixtures/FuzzSupport.h"

namespace {

void AttributeTexts(FuzzedDataProvider& provider)
{
    // The fixed "K" keeps the key from being empty, whatever the fuzzer supplies. The text after
    // the value is drawn last because it takes all remaining input.
    const std::string key = "K" + provider.ConsumeRandomLengthString(6);
    const std::string before = provider.ConsumeRandomLengthString(40);
    const std::string value = provider.ConsumeRandomLengthString(60);
    const std::string after = provider.ConsumeRemainingBytesAsString();
    // A length-prefixed value holding anything reads back whole.
    const std::string written = before + key + "=" + std::to_string(value.size()) + ";" + value + after;
    const std::string text = before + after;
    // The round trip is checked only when the written key is the first match. With before "Ka="
    // and key "Ka", the search hits offset 0 instead of 3, so a reader would rightly find the
    // earlier one. An empty value is left out too, since a found location must have a positive
    // length.
    if (!value.empty() && (before + key + "=").find(key + "=") == before.size()) {
        FUZZ_CHECK(GetAttributeString(written, key, "default") == value);
        const AttributeValueLocation location = FindAttributeValue(written, key);
        FUZZ_CHECK(location.start == static_cast<int32_t>(before.size()));
        // The end lies one beyond the offset that follows the value. With empty before and after,
        // key "Kab" and value "xyz", the text "Kab=3;xyz" is 9 characters long, so the start is 0
        // and the end is 10.
        FUZZ_CHECK(location.end == static_cast<int32_t>(written.size() - after.size() + 1));
    }
    // This text has no attribute written on purpose, so a match here comes from raw fuzzer bytes.
    // Only the consistency of the location can be checked, not a known value.
    const AttributeValueLocation location = FindAttributeValue(text, key);
    if (location.found()) {
        FUZZ_CHECK(location.start <= location.valueStart && location.valueLength > 0);
        FUZZ_CHECK(text.compare(static_cast<std::size_t>(location.start), key.size(), key) == 0);
    }
    const std::string read = GetAttributeString(text, key, "default");
    // Whatever is read must be the default or a piece of the text itself, so the reader can't make
    // up characters.
    FUZZ_CHECK(read == "default" || text.find(read) != std::string::npos);
    // The results of these three calls are dropped: there is no expected value for arbitrary text,
    // and the calls only have to come to an end.
    GetAttributeInt(text, key, 7);
    HasAttributeFlag(text, key);
    LeadingInteger(text);
}

void LoadOptions(FuzzedDataProvider& provider)
{
    // The ranges start at -1 so that a negative code is tried too.
    const std::int32_t method = provider.ConsumeIntegralInRange(-1, 40);
    const std::int32_t databaseType = provider.ConsumeIntegralInRange(-1, 20);
    const std::string connectionType = provider.ConsumeRandomLengthString(2);
    std::string fileDelimiter = provider.ConsumeRandomLengthString(3);
    LoaderSettings settings;
    // Parsing has to succeed on arbitrary text. The other inputs are drawn in statements of their
    // own, so the order in which the arguments are evaluated can't change how the bytes are shared
    // out.
    FUZZ_CHECK(ParseLoadOptions(provider.ConsumeRemainingBytesAsString(), method, databaseType, connectionType,
                                fileDelimiter, settings));
    // The parity of the method supplies the flag, so both settings are reached without another
    // draw; -1 gives false, because -1 % 2 is -1.
    GetLoadMethod(connectionType, fileDelimiter, method % 2 == 0);
}

void HadoopAttributes(FuzzedDataProvider& provider)
{
    // Pairs written the way the repository stores them read back the same.
    std::map<std::string, std::string> written;
    std::string text;
    // A pair that is skipped still uses up its turn, so the text may hold fewer pairs than were
    // drawn, or none. An empty text must then read as an empty map.
    for (int i = provider.ConsumeIntegralInRange(0, 5); i > 0; --i) {
        const std::string name = provider.ConsumeRandomLengthString(10);
        const std::string value = provider.ConsumeRandomLengthString(20);
        // Pairs that could be mistaken for a separator are dropped. Joining name and value also
        // drops "a[Q" with "XHb", though neither holds "[QXH" alone. A repeated name is dropped
        // because the map keeps one value per name while the text would carry two.
        if ((name + value).find("[QXH") != std::string::npos || name.ends_with('[') || value.ends_with('[') ||
            written.contains(name))
            continue;
        written[name] = value;
        text += name + "[QXH]" + value + "[QXH]";
    }
    std::map<std::string, std::string> read;
    // The error starts out filled, so the check below also proves that a successful read clears
    // it.
    std::string error = "stale";
    FUZZ_CHECK(ReadHadoopAttributeText(text, read, error));
    FUZZ_CHECK(read == written && error.empty());

    const std::string stored = provider.ConsumeRemainingBytesAsString();
    read.clear();
    // A failed read may leave the error empty only when the text does not end in the separator.
    // The error was empty after the read above, so a message found here comes from this call.
    if (!ReadHadoopAttributeText(stored, read, error))
        FUZZ_CHECK(!error.empty() || !stored.ends_with("[QXH]"));
}

void Tokens(FuzzedDataProvider& provider)
{
    // "$" is the widest start: it also begins the other two.
    const std::string start = provider.PickValueInArray({"$P", "$QXL_EXP_", "$"});
    const std::string text = provider.ConsumeRemainingBytesAsString();
    // Unknown names leave the text exactly as it was.
    const auto none = [](const std::string&, int32_t& found) {
        // Zero marks the name as unknown. The returned "never" must then be ignored, and would
        // show up in the result if it were not.
        found = 0;
        return std::string("never");
    };
    FUZZ_CHECK(SubstituteTokens(text, start, none) == text);
    // Known names leave no token of theirs behind.
    const auto all = [](const std::string& name, int32_t& found) {
        // The replacement is the length of the name in angle brackets, such as "<5>". It holds no
        // "$", so it can't form a new token itself.
        found = 1;
        return "<" + std::to_string(name.size()) + ">";
    };
    const std::string replaced = SubstituteTokens(text, start, all);
    if (text.find(start) == std::string::npos)
        FUZZ_CHECK(replaced == text);
}

// Answers metadata questions without a database. The object answers depend on the name alone, so a
// failing input fails the same way when it is run again.
class FakeMetadata : public Quorix::MetadataReferenceTokenReplacer::MetadataAccess {
public:
    // An odd name length gives a schema and an even one gives none, so both outcomes are reached.
    std::string GetSchema(structQxlObject object) override { return object.name.size() % 2 ? "dbo" : ""; }
    bool GetObject(structQxlObject& object, bool, bool, bool) override
    {
        // Names are drawn with up to 12 characters, so this limit makes both found and missing
        // objects occur. A found "sales" gets schema "s5" and full name "db.s.sales".
        if (object.name.empty() || object.name.size() > 8)
            return false;
        object.schema = "s" + std::to_string(object.name.size());
        object.database = "db";
        object.fullName = "db.s." + object.name;
        return true;
    }
    bool GetTableStorageProperties(structQxlTableStorage&, bool) override { return false; }
    bool GetConnectionDatabase(int32_t, std::string& database) override
    {
        database = "conn";
        return true;
    }
    int32_t GetMaxDisplayData() override { return 100; }
};

void MetadataReferences(FuzzedDataProvider& provider)
{
    FakeMetadata access;
    structQxlObject object;
    object.name = provider.ConsumeRandomLengthString(12);
    object.schema = provider.ConsumeRandomLengthString(6);
    object.objectType = provider.ConsumeIntegralInRange(0, 120);
    object.connectionDbType = provider.ConsumeIntegralInRange(-1, 12);
    object.targetDbType = provider.ConsumeIntegralInRange(-1, 12);
    std::string text = provider.ConsumeRemainingBytesAsString();
    // The text is handed over as a changeable string and its outcome is not compared; the
    // replacement only has to finish.
    Quorix::MetadataReferenceTokenReplacer(access).Replace(object, text, false);
}

void TablePlaceholders(FuzzedDataProvider& provider)
{
    // The range reaches below zero, and the level may be lower case or empty, so that values
    // outside the usual pairs are tried as well.
    const std::int32_t objectType = provider.ConsumeIntegralInRange(-2, 200);
    const std::string level = provider.PickValueInArray({"TABLE", "COLUMN", "table", ""});
    const std::int32_t slot = provider.ConsumeIntegralInRange(1, 2);
    const std::string prefix = provider.ConsumeRandomLengthString(8);
    const std::string sql = provider.ConsumeRemainingBytesAsString();
    SubstituteTablePlaceholders(slot, prefix, sql, objectType, level);
    PrepareMetaSqlForTypePair(sql, objectType, level, objectType + 1, "COLUMN");
    ReplaceMissingMetaColumns(sql, level);
}

void StoredValues(FuzzedDataProvider& provider)
{
    const bool withKey = provider.ConsumeBool();
    // The key is either absent or one fixed 32-character text, so the fuzzer spends its bytes on
    // the stored value.
    const std::optional<std::string> key =
        withKey ? std::optional<std::string>("0123456789abcdefghijKLMNOPQRSTUV") : std::nullopt;
    const std::string stored = provider.ConsumeRemainingBytesAsString();
    const DescrambledValue value = DescrambleStoredValue(stored, key);
    // Exactly one of the two must be there: a plain value without an error, or an error without a
    // plain value.
    FUZZ_CHECK(value.plain.has_value() != !value.error.empty());
    // A stored text below the length limit must give a plain value that is also below it and holds
    // no zero byte.
    if (value.plain && stored.size() < unscrambledValueLength)
        FUZZ_CHECK(value.plain->size() < unscrambledValueLength && value.plain->find('\0') == std::string::npos);
}

}  // namespace

// The first byte picks the reader, the rest is its input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    // FuzzedDataProvider takes integers from the back of the input and strings from the front,
    // which matters when a seed is written by hand. Empty input gives 0, the attribute texts, and
    // 6 falls to the default.
    switch (provider.ConsumeIntegralInRange(0, 6)) {
    case 0: AttributeTexts(provider); break;
    case 1: LoadOptions(provider); break;
    case 2: HadoopAttributes(provider); break;
    case 3: Tokens(provider); break;
    case 4: MetadataReferences(provider); break;
    case 5: TablePlaceholders(provider); break;
    default: StoredValues(provider); break;
    }
    return 0;
}
