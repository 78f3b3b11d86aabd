#include "DaoLib/Objects/GenerationSpecPieces.h"

#include <stdexcept>
#include <string>

namespace Quorix::Dao {

GenerationSpecPieces SplitGenerationSpec(std::wstring_view text, bool view)
{
    // A view's generation text ends at its first end marker. The reader cuts
    // the main piece there, so the marker, and what the caller put after it,
    // stay in the main piece behind the text's first part; a view's text
    // without a marker gets one, else it would read as nothing.
    std::wstring_view generation = text;
    std::wstring rest;
    if (view) {
        const std::size_t end = text.find(kViewSpecEndMarker);
        generation = text.substr(0, end);
        rest = end == std::wstring_view::npos ? std::wstring(kViewSpecEndMarker) : std::wstring(text.substr(end));
    }
    if (generation.size() + rest.size() <= kGenerationSpecPieceLength && !generation.starts_with(kExtendedSpecMarker))
        return {std::wstring(generation).append(rest), L"", L""};

    const std::size_t mainRoom = kGenerationSpecPieceLength - kExtendedSpecMarker.size();
    if (rest.size() > mainRoom) {
        throw std::length_error("The text from the view's end marker on has " + std::to_string(rest.size()) +
                                " characters; a longer specification keeps at most " + std::to_string(mainRoom) +
                                " there");
    }
    const std::size_t head = mainRoom - rest.size();
    const std::size_t longest = head + 2 * kGenerationSpecPieceLength;
    if (generation.size() > longest) {
        const std::size_t longestText = longest + (text.size() - generation.size());
        throw std::length_error("The generation specification of " + std::to_string(text.size()) +
                                " characters is longer than the " + std::to_string(longestText) +
                                " characters that can be stored");
    }
    GenerationSpecPieces pieces;
    pieces.main = std::wstring(kExtendedSpecMarker).append(generation.substr(0, head)).append(rest);
    if (generation.size() > head)
        pieces.extension1 = generation.substr(head, kGenerationSpecPieceLength);
    if (generation.size() > head + kGenerationSpecPieceLength)
        pieces.extension2 = generation.substr(head + kGenerationSpecPieceLength);
    return pieces;
}

}  // namespace Quorix::Dao
