#pragma once
// The application: reads the command line, starts the scheduler through the
// view and, in interactive mode, waits for the terminal's commands: Ctrl-C
// (SIGINT) is "&Stop Scheduler" and, given again, ends the application;
// SIGTERM stops the scheduler and ends it at once. In service mode the
// control signals are the service manager's requests, and the application
// ends when the service has stopped.

#include <string>
#include <vector>

class CkvtApp {
public:
    // Returns the process's exit code.
    int Run(const std::vector<std::string>& arguments);

    // True when a thread was left running at the end: the process must end
    // without running static destructors.
    bool ThreadLeftRunning() const { return threadLeftRunning_; }

private:
    bool threadLeftRunning_ = false;
};

// What the program can say about itself instead of running: "--help" or
// "-h" asks for the usage, "--version" for the version.
enum class InformationRequest { None, Usage, Version };
InformationRequest FindInformationRequest(const std::vector<std::string>& arguments);

// How to call the program.
std::string UsageText();

// The usage error for a command line the program cannot take; empty when
// it is fine. The only option is "-debug" (in any case); a service name
// names the ini file, so it holds no "/".
std::string CommandLineError(const std::vector<std::string>& arguments);

// What a person at the terminal learns when the program runs the default
// service because no name was given.
std::string DefaultServiceNotice(const std::string& serviceName, const std::string& iniFile,
                                 const std::string& logFile);
