#pragma once
// The template engine and the VRN service as a test installs them behind the
// repository access object (its client-support and VRN client makers): they
// record every request as one line and answer as the test says. The
// repository rows that lead there (a template link, a connection's VRN host)
// are the test's to script (ScriptedTarget.h).

#include "common/Format.h"
#include "repository/TemplateClientSupport.h"
#include "repository/VrnService.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {

class StubDelegatedServices {
public:
    ~StubDelegatedServices() { Uninstall(); }

    // Installs both makers, forgets what earlier repository access objects
    // asked and answers as by default.
    void Install()
    {
        requests.clear();
        templateDdl.clear();
        templateError = "template broken";
        engineLines = {"engine line"};
        vrnSucceeds = true;
        vrnStatements = {"vrn 1", "vrn 2"};
        Quorix::TemplateEngine::SetClientSupportMaker(
            [this](int32_t, const std::string&) { return std::make_unique<Engine>(*this); });
        Quorix::VRN::SetServiceClientMaker(
            [this](const Quorix::VRN::ServiceAddress& address) { return std::make_unique<Vrn>(*this, address); });
    }
    static void Uninstall()
    {
        Quorix::TemplateEngine::SetClientSupportMaker(nullptr);
        Quorix::VRN::SetServiceClientMaker(nullptr);
    }

    // Every request: "evaluate <code> <template> for <key>/<type>", "vrn
    // <host> create ddl <object> <tokens> <columns only>", "vrn <host>
    // <drop|truncate|comment> ddl <object>", "vrn <host> action <action> on
    // <object>"; a connection at host "vrn12" gives "vrn vrn12 ...".
    std::vector<std::string> requests;
    // What the engine renders; empty: the evaluation fails with
    // templateError, after writing engineLines.
    std::string templateDdl;
    std::string templateError;
    std::vector<std::string> engineLines;
    // A failing VRN request answers "VRN failed"; a failing job ends with
    // status "E" and that message.
    bool vrnSucceeds = true;
    std::vector<std::string> vrnStatements;

private:
    class Engine : public Quorix::TemplateEngine::IClientSupport {
    public:
        explicit Engine(StubDelegatedServices& stub) : stub_(stub) { }
        bool EvaluateSynchronous(const std::string& templateName, int32_t objectKey, int32_t objectType,
                                 const std::string&, OperationType operationType, std::string& result,
                                 std::string& errorMessage, std::vector<std::string>& logLines) override
        {
            stub_.requests.push_back(Format("evaluate %c %s for %d/%d", static_cast<char>(operationType.code),
                                            templateName.c_str(), objectKey, objectType));
            logLines.insert(logLines.end(), stub_.engineLines.begin(), stub_.engineLines.end());
            if (stub_.templateDdl.empty()) {
                errorMessage = stub_.templateError;
                return false;
            }
            result = stub_.templateDdl;
            return true;
        }

    private:
        StubDelegatedServices& stub_;
    };

    class Vrn : public Quorix::VRN::IServiceClient {
    public:
        Vrn(StubDelegatedServices& stub, const Quorix::VRN::ServiceAddress& address) : stub_(stub), host_(address.host)
        {
        }
        void SetSharedSecret(int32_t, const std::string&) override { }
        Quorix::VRN::DDLResponse GetCommentDdl(int32_t objectId) override
        {
            return Ddl(Format("comment ddl %d", objectId));
        }
        Quorix::VRN::DDLResponse GetCreateDdl(int32_t objectId, bool tokens, bool columnsOnly) override
        {
            return Ddl(Format("create ddl %d %d %d", objectId, tokens, columnsOnly));
        }
        Quorix::VRN::DDLResponse GetDropDdl(int32_t objectId) override { return Ddl(Format("drop ddl %d", objectId)); }
        Quorix::VRN::DDLResponse GetTruncateDdl(int32_t objectId) override
        {
            return Ddl(Format("truncate ddl %d", objectId));
        }
        Quorix::VRN::Response InvokeJob(int32_t objectId, int32_t actionType, int32_t, int32_t) override
        {
            Record(Format("action %d on %d", actionType, objectId));
            Quorix::VRN::Response reply;
            reply.runId = 1;
            reply.taskStatus = stub_.vrnSucceeds ? "C" : "E";
            reply.messages.push_back(
                {"10:00", stub_.vrnSucceeds ? "done" : "VRN failed", stub_.vrnSucceeds ? "I" : "E"});
            return reply;
        }
        Quorix::VRN::Response GetJobStatus(int64_t) override
        {
            throw Quorix::VRN::CallError("the stub's jobs end at once");
        }

    private:
        void Record(const std::string& request) { stub_.requests.push_back("vrn " + host_ + " " + request); }
        Quorix::VRN::DDLResponse Ddl(const std::string& request)
        {
            Record(request);
            if (!stub_.vrnSucceeds)
                throw Quorix::VRN::CallError("VRN failed");
            return {stub_.vrnStatements};
        }

        StubDelegatedServices& stub_;
        std::string host_;
    };
};

}  // namespace qxtest
