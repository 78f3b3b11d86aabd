#pragma once
// Template kinds and the template codes valid for each kind.

#include <cstdint>

struct TemplateType {
    char16_t code = u'0';
    int16_t kind = 0;  // 0 unknown, 1 object template, 2 connection default template
    friend bool operator==(const TemplateType&, const TemplateType&) = default;
};

// The template operation a link or a generation specification stands for is
// named by the same pair.
using OperationType = TemplateType;

// The pair unchanged when the code is valid for the kind, else {'0', 0}.
TemplateType MakeTemplateType(char16_t code, int32_t kind);

// 1 for object types that take object templates, 2 for connections, else 0.
int32_t GetTemplateKind(int32_t objectType);
