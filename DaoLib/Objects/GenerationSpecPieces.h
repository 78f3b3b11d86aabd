#pragma once
// How a generation specification of any length is stored: a main piece of at
// most 4000 characters and, for a longer text, two extension pieces. The
// extended form is marked by "EXTENDED~" at the start of the main piece. A
// view's specification ends at "~ENDGEN~;" in its main piece.

#include <cstddef>
#include <string>
#include <string_view>

namespace Quorix::Dao {

inline constexpr std::size_t kGenerationSpecPieceLength = 4000;
inline constexpr std::wstring_view kExtendedSpecMarker = L"EXTENDED~";
inline constexpr std::wstring_view kViewSpecEndMarker = L"~ENDGEN~;";

struct GenerationSpecPieces {
    std::wstring main;
    std::wstring extension1;
    std::wstring extension2;
    friend bool operator==(const GenerationSpecPieces&, const GenerationSpecPieces&) = default;
};

// The pieces that read back as the text. A text of at most 4000 characters
// is the main piece alone, unless it begins with the extended marker itself;
// it is then stored in the extended form like a longer one. A view's text
// reads back as its part before the first end marker: the marker and what
// follows it are kept at the end of the main piece, and a text without one
// gets one there. A text longer than the three pieces hold throws
// std::length_error.
GenerationSpecPieces SplitGenerationSpec(std::wstring_view text, bool view);

}  // namespace Quorix::Dao
