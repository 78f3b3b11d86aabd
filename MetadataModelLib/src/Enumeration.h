#pragma once
// A named enumeration of the model: codes with their values, written into
// documents as a reference to /Types/<name>/<value>.

#include "MetadataModelLib/src/JsonReference.h"
#include "common/TextConversion.h"

#include <cpprest/json.h>

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Quorix {

template <class Code, class Value> class Enumeration {
public:
    // Writes a code into the text of an error.
    using CodeText = std::function<std::wstring(Code)>;

    // The entries are (value, code) pairs; a later pair with the same code
    // replaces the earlier value.
    Enumeration(std::wstring name, CodeText codeText, const std::vector<std::pair<Value, Code>>& entries)
        : name_(std::move(name)), codeText_(std::move(codeText))
    {
        for (const auto& [value, code] : entries)
            values_[code] = value;
    }

    const std::wstring& Name() const { return name_; }

    // Throws std::runtime_error "code '<code>' not found in enum '<name>'"
    // for a code without a value.
    web::json::value ToJsonReference(const Code& code) const
    {
        const auto found = values_.find(code);
        if (found == values_.end()) {
            std::wostringstream text;
            text << L"code '" << codeText_(code) << L"' not found in enum '" << name_ << L"'";
            throw std::runtime_error(ToUtf8(text.str()));
        }
        return MakeJsonReference({L"Types", name_, found->second});
    }

private:
    std::wstring name_;
    CodeText codeText_;
    std::map<Code, Value> values_;
};

}  // namespace Quorix
