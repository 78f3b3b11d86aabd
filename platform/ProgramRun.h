#pragma once
// Runs a program from an argument vector, without a command interpreter in
// between, and waits for it to end.

#include "platform/ChildEnvironment.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// What a stop of the scheduler does to the program: end it with the tasks'
// children, or let it run to its end (ChildStart::runsThroughStop).
enum class AtStop { Ended, RunsOn };

// Starts argv[0] (searched on PATH when it holds no "/") with the scheduler's
// environment and the additions, standard input from /dev/null and its own output going where
// the scheduler's goes, and waits for it. The exit status (128 + the signal
// number when a signal ended it); nothing, with errno set, when the program
// could not be started.
std::optional<int> RunProgram(const std::vector<std::string>& argv, const EnvironmentAdditions& additions = {},
                              AtStop atStop = AtStop::Ended);

}  // namespace platform
