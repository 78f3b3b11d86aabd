#include "DaoLib/Objects/GenerationSpecPieces.h"

#include <stdexcept>

namespace Quorix::Dao {

GenerationSpecPieces SplitGenerationSpec(std::wstring_view text, bool view)
{
    // The reader cuts a view's main piece at its end marker, so one that
    // lacks it would read as nothing.
    const std::wstring_view endMarker =
        view && text.find(kViewSpecEndMarker) == std::wstring_view::npos ? kViewSpecEndMarker : std::wstring_view();
    if (text.size() + endMarker.size() <= kGenerationSpecPieceLength && !text.starts_with(kExtendedSpecMarker))
        return {std::wstring(text).append(endMarker), L"", L""};

    const std::size_t head = kGenerationSpecPieceLength - kExtendedSpecMarker.size() - endMarker.size();
    const std::size_t longest = head + 2 * kGenerationSpecPieceLength;
    if (text.size() > longest) {
        throw std::length_error("The generation specification of " + std::to_string(text.size()) +
                                " characters is longer than the " + std::to_string(longest) +
                                " characters that can be stored");
    }
    GenerationSpecPieces pieces;
    pieces.main = std::wstring(kExtendedSpecMarker).append(text.substr(0, head)).append(endMarker);
    if (text.size() > head)
        pieces.extension1 = text.substr(head, kGenerationSpecPieceLength);
    if (text.size() > head + kGenerationSpecPieceLength)
        pieces.extension2 = text.substr(head + kGenerationSpecPieceLength);
    return pieces;
}

}  // namespace Quorix::Dao
