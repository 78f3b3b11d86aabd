#pragma once
// Texts between the scheduler (UTF-8 std::string) and the toolkit.

#include <string>

#include <wx/string.h>

namespace Windows {

// A text that is not valid UTF-8 (a driver's message in another code page)
// is shown byte for byte rather than dropped.
inline wxString ToWx(const std::string& text)
{
    wxString converted = wxString::FromUTF8(text.data(), text.size());
    return converted.empty() && !text.empty() ? wxString::From8BitData(text.data(), text.size()) : converted;
}

inline std::string FromWx(const wxString& text)
{
    return std::string(text.utf8_str());
}

}  // namespace Windows
