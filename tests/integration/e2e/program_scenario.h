#pragma once
// The whole program in this process, as it starts (command dispatcher,
// launcher set-up), driven by a scenario.

#include "platform/app.h"

#include <functional>
#include <optional>

namespace vexa::e2e {

// Runs `scenario` as the driver of the application and checks (GoogleTest)
// that it ran to its end and that the application ended with status 0.
void run_program_scenario(const std::function<void(platform::App)> &scenario);

// Clicks the launcher's multi player button with the pointer and waits for
// the overlay ("main") to take its place with its page loaded: the overlay,
// or none when it did not come.
std::optional<platform::Window> open_overlay(platform::App app);

}  // namespace vexa::e2e
