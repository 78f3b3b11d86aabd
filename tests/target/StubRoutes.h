/*
 * Stands in for the delegated routes so that a test can steer target operations without a template
 * engine, a VRN service or the tabular tool. A test calls Install(), keeps the returned reference,
 * sets the answer fields and later reads the recorded requests. The VRN statement requests share
 * Answer(), which decides between the scripted statements and a failure.
 */
#pragma once
// Delegated routes a test installs in target operations: they record every
// request as one line and answer as the test says, acting on the operations
// as the real routes do (last error text, output lines).

#include "common/Format.h"
#include "target/DelegatedRoutes.h"
#include "target/TargetOperations.h"

#include <string>
#include <vector>

namespace qxtest {

class StubRoutes : public Quorix::TargetAccess::IDelegatedRoutes {
public:
    // Keeps a reference, so the operations must outlive the stub; Install() ensures this by making
    // them its owner.
    explicit StubRoutes(Quorix::TargetAccess::TargetOperations& operations) : operations_(operations) { }

    // Installs a stub in the operations and returns it.
    static StubRoutes& Install(Quorix::TargetAccess::TargetOperations& operations)
    {
        auto stub = std::make_unique<StubRoutes>(operations);
        // Taken before the move, which leaves the pointer null. The reference is valid only while
        // the operations keep this stub.
        StubRoutes& installed = *stub;
        operations.delegatedRoutes = std::move(stub);
        return installed;
    }

    bool EvaluateDdlTemplate(structQxlObject& object, OperationType operation, std::string& ddl,
                             DatabaseTypeDescriptor&) override
    {
        requests.push_back(Format("template %c %d/%d parent %d/%d", static_cast<char>(operation.code), object.objectKey,
                                  object.objectType, object.parentKey, object.parentType));
        // Set on success too, so a successful call with the default empty text clears an earlier
        // error.
        operations_.lastErrorText = templateError;
        if (templateDdl.empty())
            return false;
        ddl = templateDdl;
        return true;
    }
    bool GetVrnDropDdl(structQxlObject&, int32_t objectKey, std::vector<std::string>& statements) override
    {
        requests.push_back(Format("vrn drop ddl %d", objectKey));
        // This route has no error parameter, so Answer() reports a failure through the operations.
        return Answer(statements);
    }
    bool RunVrnOperation(int32_t connectionKey, int32_t objectKey, int32_t action) override
    {
        requests.push_back(Format("vrn action %d on %d/%d", action, connectionKey, objectKey));
        // Sets the error text but writes no output line, unlike a failed drop request.
        if (!vrnSucceeds)
            operations_.lastErrorText = "VRN failed";
        return vrnSucceeds;
    }
    bool GetVrnCreateDdl(int32_t, int32_t objectKey, bool keepPlaceholders, bool columnsOnly, std::string& errorText,
                         std::vector<std::string>& statements) override
    {
        requests.push_back(Format("vrn create ddl %d %d %d", objectKey, keepPlaceholders, columnsOnly));
        return Answer(statements, &errorText);
    }
    bool GetVrnTruncateDdl(int32_t, int32_t objectKey, std::string& errorText,
                           std::vector<std::string>& statements) override
    {
        requests.push_back(Format("vrn truncate ddl %d", objectKey));
        return Answer(statements, &errorText);
    }
    bool GetVrnCommentDdl(int32_t, int32_t objectKey, std::string& errorText,
                          std::vector<std::string>& statements) override
    {
        requests.push_back(Format("vrn comment ddl %d", objectKey));
        return Answer(statements, &errorText);
    }
    Quorix::TargetAccess::TabularToolOutcome RunTabularTool(const structQxlObject&, const structQxlTarget& target,
                                                            const std::wstring& argument, uint32_t waitMs) override
    {
        requests.push_back(Format("tabular %ls on target %d within %u", argument.c_str(), target.targetKey, waitMs));
        return tabular;
    }
    void ReportTabularToolResult(const Quorix::TargetAccess::TabularToolOutcome& outcome) override
    {
        requests.push_back(Format("tabular report %d/%d", outcome.runState, outcome.resultCode));
        // Assigned either way: run state 0 with result -1 raises the warning, and any other pair
        // clears it.
        operations_.warning = outcome.runState == 0 && outcome.resultCode == -1;
        operations_.AppendOutput("tool line");
    }

    std::vector<std::string> requests;
    // Empty by default, which makes template evaluation fail until a test sets it.
    std::string templateDdl;
    std::string templateError;
    bool vrnSucceeds = true;
    std::vector<std::string> vrnStatements = {"vrn 1", "vrn 2"};
    Quorix::TargetAccess::TabularToolOutcome tabular {0, 1};

private:
    // A failure is reported in one place only: in the caller's text if there is one, otherwise as
    // last error and output line. The caller's statements then stay untouched.
    bool Answer(std::vector<std::string>& statements, std::string* errorText = nullptr)
    {
        if (!vrnSucceeds) {
            if (errorText != nullptr) {
                *errorText = "VRN failed";
            } else {
                operations_.lastErrorText = "VRN failed";
                operations_.AppendOutput(operations_.lastErrorText);
            }
            return false;
        }
        statements = vrnStatements;
        return true;
    }

    Quorix::TargetAccess::TargetOperations& operations_;
};

}  // namespace qxtest
