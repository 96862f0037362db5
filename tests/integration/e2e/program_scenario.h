#pragma once
// The whole program in this process, as it starts (command dispatcher,
// launcher set-up), driven by a scenario.

#include "platform/app.h"

#include <functional>

namespace vexa::e2e {

// Runs `scenario` as the driver of the application and checks (GoogleTest)
// that it ran to its end and that the application ended with status 0.
void run_program_scenario(const std::function<void(platform::App)> &scenario);

}  // namespace vexa::e2e
