#pragma once

namespace razide::app {

// The process's whole work: configures the shell, builds the application
// context, builds the window and runs its event loop. Never returns; start-up
// failures end the process with status 101.
[[noreturn]] void run();

}  // namespace razide::app
