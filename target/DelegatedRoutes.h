#pragma once
// The routes by which target operations hand work to something outside their
// own SQL text: the template engine renders the DDL of an object that links
// a template, the VRN service generates DDL for Hive targets and runs actions
// there, and the tabular tool works on MSAS Tabular targets. Their clients
// live above this folder, so the program installs a maker of the routes at
// start-up (SetDelegatedRoutesMaker), as the repository takes its
// template-engine client support.
//
// Without a maker no route is available: an object that links no template
// is built from its columns as usual, while a linked template and every VRN
// or tabular request fail with a message saying that the service is not
// available.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TemplateType.h"
#include "repository/DatabaseTypeDescriptor.h"
#include "repository/structQxlConnection.h"
#include "repository/structQxlObject.h"

namespace Quorix::TargetAccess {

class TargetOperations;

// Template operations the target operations render: create (tables, views,
// view aliases), create index and drop index, each of the object's own
// templates.
inline constexpr OperationType createDdlOperation {u'3', 1};
inline constexpr OperationType createIndexOperation {u'7', 1};
inline constexpr OperationType dropIndexOperation {u'8', 1};

// VRN actions.
inline constexpr int32_t vrnDrop = 1;
inline constexpr int32_t vrnCreate = 2;
inline constexpr int32_t vrnTruncate = 19;
inline constexpr int32_t vrnComments = 22;

// The tabular tool's arguments and how long a caller waits for it.
inline constexpr const wchar_t* tabularCreate = L"--create-or-recreate-table";
inline constexpr const wchar_t* tabularDrop = L"--drop-table";
inline constexpr const wchar_t* tabularTruncate = L"--truncate-table";
inline constexpr const wchar_t* tabularCheckExists = L"--check-table-exists";
inline constexpr uint32_t tabularWaitLimitMs = 300000;

// How a run of the tabular tool ended.
struct TabularToolOutcome {
    // 0 it ran and its audit file was read, 1 it failed to run or to finish,
    // 2 a required parameter is missing, 3 the program was not found.
    int32_t runState = 3;
    // 1 success, -1 success with warnings, anything else failure.
    int32_t resultCode = 0;

    bool Succeeded() const { return runState == 0 && (resultCode == 1 || resultCode == -1); }
};

// Every member works on the target operations it was made for: failures
// leave their reason in the last error text and the service's or tool's
// lines in the output text.
class IDelegatedRoutes {
public:
    virtual ~IDelegatedRoutes() = default;

    // Renders the template the object links for the operation (for an index
    // or a view alias, its parent's). True: `ddl` holds the DDL. False with
    // an empty last error text: no template is linked, or `ddl` was not
    // empty. False with one: the evaluation failed.
    virtual bool EvaluateDdlTemplate(structQxlObject& object, OperationType operation, std::string& ddl,
                                     DatabaseTypeDescriptor& type) = 0;

    // The drop statements of the object (or of the index whose key is
    // given) on a Hive target.
    virtual bool GetVrnDropDdl(structQxlObject& object, int32_t objectKey, std::vector<std::string>& statements) = 0;
    // Runs the action on the target; the job's message lines go to the
    // output text.
    virtual bool RunVrnOperation(int32_t connectionKey, int32_t objectKey, int32_t action) = 0;
    // The create, truncate and comment statements of an object (or an
    // index) on a Hive target; a failure's reason in errorText.
    virtual bool GetVrnCreateDdl(int32_t connectionKey, int32_t objectKey, bool keepPlaceholders, bool columnsOnly,
                                 std::string& errorText, std::vector<std::string>& statements) = 0;
    virtual bool GetVrnTruncateDdl(int32_t connectionKey, int32_t objectKey, std::string& errorText,
                                   std::vector<std::string>& statements) = 0;
    virtual bool GetVrnCommentDdl(int32_t connectionKey, int32_t objectKey, std::string& errorText,
                                  std::vector<std::string>& statements) = 0;

    // Runs the tabular tool for the object on its target with the argument,
    // waiting at most waitLimitMs.
    virtual TabularToolOutcome RunTabularTool(const structQxlObject& object, const structQxlTarget& target,
                                              const std::wstring& argument, uint32_t waitLimitMs) = 0;
    // Turns the outcome of the latest run into the error block (the last
    // return code, the warning flag, the last error text) and output lines.
    virtual void ReportTabularToolResult(const TabularToolOutcome& outcome) = 0;
};

using DelegatedRoutesMaker = std::function<std::unique_ptr<IDelegatedRoutes>(TargetOperations&)>;
void SetDelegatedRoutesMaker(DelegatedRoutesMaker maker);
// The installed maker's routes for the operations, or routes that say that
// no service is available.
std::unique_ptr<IDelegatedRoutes> MakeDelegatedRoutes(TargetOperations& operations);

}  // namespace Quorix::TargetAccess
