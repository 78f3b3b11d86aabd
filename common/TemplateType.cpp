/*
 * Maps object types to template kinds and checks codes against a kind, so that MakeTemplateType
 * returns either a matching pair or the default one.
 */
#include "common/TemplateType.h"

namespace {

bool IsValidCode(char16_t code, int32_t kind)
{
    switch (kind) {
    // The sets overlap but differ: '6' is valid only for kind 2, '5' only for kind 1.
    case 0: return code == u'0';
    case 1: return (code >= u'1' && code <= u'5') || (code >= u'7' && code <= u'9');
    case 2: return code == u'3' || code == u'4' || (code >= u'6' && code <= u'9');
    default: return false;
    }
}

}  // namespace

TemplateType MakeTemplateType(char16_t code, int32_t kind)
{
    if (!IsValidCode(code, kind))
        return {};
    // Only kinds 0 to 2 get this far, so the narrowing loses nothing.
    return {code, static_cast<int16_t>(kind)};
}

int32_t GetTemplateKind(int32_t objectType)
{
    switch (objectType) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
    case 13:
    case 18:
    case 20:
    case 21:
    case 22:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 69: return 1;
    case 11: return 2;
    default: return 0;
    }
}
