#pragma once
// The overlay as the program opens it, for the explorer-mode input tests run
// in the real application (run_driven_app with the command dispatcher): the
// launcher's page invokes launch_multi and "main" takes over the screen; the
// real F8 hot key then switches click-through on.

// Include after GoogleTest: x_state.h brings Xlib.
#include "platform/app.h"
#include "platform/window.h"
#include "x_state.h"

#include <chrono>
#include <optional>
#include <string>

namespace vexa::overlay_input_test {

// Generous: under ctest -j8 the webview and libmpv start slowly.
inline constexpr std::chrono::seconds kLong{60};

// Runs xdotool with `args` (real input through XTest); true when it succeeded.
bool xdotool(const std::string &args);

// The launcher's page invokes launch_multi; answers the overlay window once
// the launcher is gone and the overlay's page has loaded, none otherwise.
std::optional<platform::Window> open_overlay(platform::App app);

// Presses F8 and waits until click-through is on and the overlay's toplevel
// lets the pointer through (its input shape empty); false when it did not.
bool enter_explorer_mode(const test_support::XConnection &x, ::Window overlay);

}  // namespace vexa::overlay_input_test
