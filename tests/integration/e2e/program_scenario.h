#pragma once
// The whole program in this process, as it starts (command dispatcher,
// launcher set-up), driven by a scenario.

#include "ipc/dispatcher.h"
#include "platform/app.h"

#include <functional>

namespace vexa::e2e {

// Runs `scenario` as the driver of the application, removes the tiles it
// left, and checks (GoogleTest) that it ran to its end and that the
// application ended with status 0. The
// page's commands go to `commands` (the program's own dispatcher unless a
// test stands between them).
void run_program_scenario(const std::function<void(platform::App)>& scenario,
                          platform::InvokeHandler commands = invoke_handler);

}  // namespace vexa::e2e
