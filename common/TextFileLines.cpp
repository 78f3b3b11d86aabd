#include "common/TextFileLines.h"

#include <cstdio>
#include <memory>

#include "platform/OwnFile.h"

namespace {

constexpr const char* ReplacementCharacter = "\xEF\xBF\xBD";

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the longest start of a full line that ends on a character
// boundary; the rest begins the next chunk.
std::size_t ChunkLength(const std::string& line)
{
    std::size_t length = line.size();
    // Step back to the lead byte of the last character; keep it only when
    // all its bytes are there.
    std::size_t lead = length;
    while (lead > 0 && IsContinuationByte(line[lead - 1]))
        --lead;
    if (lead == 0)
        return length;
    const auto first = static_cast<unsigned char>(line[lead - 1]);
    const std::size_t expected = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    const std::size_t present = length - (lead - 1);
    return present < expected && lead - 1 > 0 ? lead - 1 : length;
}

}  // namespace

bool ForEachFileLine(const std::string& path, const std::function<void(std::string& line)>& onLine,
                     std::size_t maxLength)
{
    // A FIFO planted in the file's place is refused rather than waited on.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenExistingFile(path, "rb"), std::fclose);
    if (!file)
        return false;
    return ForEachFileLine(file.get(), onLine, maxLength);
}

bool ForEachFileLine(std::FILE* file, const std::function<void(std::string& line)>& onLine, std::size_t maxLength)
{
    std::string line;
    bool pending = false;
    auto emit = [&](std::string& text) {
        if (text.ends_with('\r'))
            text.pop_back();
        onLine(text);
        text.clear();
    };
    for (int c; (c = getc_unlocked(file)) != EOF;) {
        if (c == '\n') {
            emit(line);
            pending = false;
            continue;
        }
        pending = true;
        if (c == '\0')
            line += ReplacementCharacter;
        else
            line += static_cast<char>(c);
        if (line.size() >= maxLength) {
            const std::size_t length = ChunkLength(line.substr(0, maxLength));
            std::string rest = line.substr(length);
            line.resize(length);
            emit(line);
            line = std::move(rest);
        }
    }
    // A read that failed is no end of the file: what follows was not read.
    if (std::ferror(file))
        return false;
    if (pending && !line.empty())
        emit(line);
    return true;
}
