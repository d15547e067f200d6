#pragma once
#include <functional>

namespace razide::shell {

// Runs `job` on the thread of the default main context (the GTK thread):
// at once when called there, else from its next loop iteration.
void run_on_main(std::function<void()> job);

}  // namespace razide::shell
