#pragma once

namespace Quorix::TemplateEngine
{
// The template-engine client a repository access object creates on first
// use and owns; the template-engine client library implements it.
class IClientSupport
{
public:
    virtual ~IClientSupport() = default;
};
}
