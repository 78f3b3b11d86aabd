#pragma once
// The template engine for code that works with plain texts and a success
// flag: one connected Client on the repository connection settings, and a
// synchronous evaluation that waits for the rendered text.

#include "http/TemplateEngineClient.h"
#include "repository/TemplateClientSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Quorix::TemplateEngine {

class ClientSupport : public IClientSupport {
public:
    // Connects (starting nothing yet) with the process's repository
    // connection settings and the user name for "--qx-user".
    ClientSupport(int32_t logLevel, const std::string& userName);
    ~ClientSupport() override;
    ClientSupport(const ClientSupport&) = delete;
    ClientSupport& operator=(const ClientSupport&) = delete;

    bool EvaluateSynchronous(const std::string& templateName, int32_t objectKey, int32_t objectType,
                             const std::string& procedureName, OperationType operationType, std::string& result,
                             std::string& errorMessage, std::vector<std::string>& logLines) override;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

// Appends the lines of a service's error output: every piece before a line
// feed, without its trailing carriage returns, then a non-empty rest; the
// output ends at its first NUL.
void AppendOutputLines(const std::string& output, std::vector<std::string>& lines);

// Makes every repository access object's template-engine support a
// ClientSupport; the program does it once at start-up.
void InstallClientSupportMaker();

}  // namespace Quorix::TemplateEngine
