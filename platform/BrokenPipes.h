#pragma once
// Writing to a pipe or socket whose reader has gone fails with EPIPE instead
// of ending the process: a reader of the scheduler's output that closes
// early, or a service that ends, must not take the scheduler down.

namespace platform {

// Call first thing in main. Children start with every signal at its
// default, so their own pipes behave as usual.
void IgnoreBrokenPipes();

}  // namespace platform
