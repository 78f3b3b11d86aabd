/*
 * Turns a command line into a running scheduler: version texts and banner first, then the work
 * folder, then one of two roads, whose object the view keeps. The service road holds the caller
 * until the service main returns, while the interactive road returns once started and its log
 * lines come back through AppendResultLine. The stop command asks the interactive object alone;
 * the still-running query asks both.
 */
#include "scheduler/service/ChildView.h"

#include <algorithm>
#include <cctype>

#include "common/Format.h"
#include "platform/ProgramFile.h"
#include "scheduler/service/StartBanner.h"
#include "scheduler/service/WorkFolder.h"

bool IsInteractiveCommandLine(const std::string& commandLine)
{
    // A substring search on a lower-case copy: "-DEBUG" matches, and so does "-debug2".
    std::string lower = commandLine;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("-debug") != std::string::npos;
}

std::string ResultLineText(const std::string& text)
{
    std::string shown;
    for (char c : text)
        if (c != '\n' && c != '\r')
            shown += c;
    return shown;
}

std::string FillVersionAndBanner(CMainFrame& frame)
{
    // The order counts: oemCode, filled here, selects the support details, and the banner takes
    // its company name from them.
    std::string versionError = Quorix::Util::GetOEMStringsFromVersionResource(frame.version);
    GetOEMSupportDetails(frame.version.oemCode, frame.support);
    frame.banner =
        BuildStartBanner(frame.support.companyDisplayName, frame.version.fileVersion, frame.version.buildStamp);
    return versionError;
}

CChildView::CChildView(CMainFrame& frame, SchedulerContext& context, std::FILE* results)
    : frame_(frame), context_(context), results_(results)
{
}

int CChildView::StartRoutine(const std::string& commandLine, const std::string& serviceName,
                             ServiceStatusReporter& reporter, ServiceControlRegistrar registrar)
{
    return StartScheduler(IsInteractiveCommandLine(commandLine), serviceName, reporter, std::move(registrar));
}

int CChildView::StartScheduler(bool interactive, const std::string& serviceName, ServiceStatusReporter& reporter,
                               ServiceControlRegistrar registrar)
{
    std::string versionError = FillVersionAndBanner(frame_);
    if (!versionError.empty())
        versionError = Format("QxlSched - %s", versionError.c_str());
    context_.banner = frame_.banner;
    // Fixed before either road runs, so that tasks started by the scheduler
    // see it.
    frame_.workFolder = FixWorkFolder(MachineStateFolder, platform::CurrentDirectory(), frame_.version.modulePath);

    int exitCode = 0;
    if (interactive) {
        // The log calls the echo while holding its lock, so AppendResultLine must not log anything
        // itself: it would wait for that lock forever.
        context_.log.SetEcho([this](const std::string& text) { AppendResultLine(text); });
        interactive_ = std::make_unique<InteractiveScheduler>(context_);
        interactive_->SetSettingsDialog(settingsDialog_);
        interactive_->StartInteractiveMode();
    } else {
        // Without an echo the log is in service mode and sends its reports to the event log.
        context_.log.SetEcho(nullptr);
        service_ = std::make_unique<SchedulerService>(context_, reporter, std::move(registrar));
        exitCode = service_->SchedulerServiceMain(serviceName);
    }
    // Held back until the chosen road has returned; on the interactive road the echo is set by
    // then, so the text is shown too.
    if (!versionError.empty())
        context_.log.WriteLog(versionError, LogLevel::Fatal);
    return exitCode;
}

void CChildView::AppendResultLine(const std::string& text)
{
    if (resultsList_)
        return resultsList_(ResultLineText(text));
    if (echoFailed_)
        return;
    std::fprintf(results_, "%s\n", ResultLineText(text).c_str());
    // The reader has gone (a closed pipe, a hung-up terminal): the lines
    // go on to the log file alone.
    if (std::fflush(results_) != 0)
        echoFailed_ = true;
}

bool CChildView::OnStopScheduler()
{
    // With no interactive object there is nothing to ask, and the application may close at once.
    return !interactive_ || interactive_->ShutdownInteractive();
}

bool CChildView::MainThreadLeftRunning() const
{
    return (interactive_ && interactive_->MainThreadLeftRunning()) || (service_ && service_->MainThreadLeftRunning());
}
