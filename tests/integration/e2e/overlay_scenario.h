#pragma once
// A scenario on the overlay as the launcher opens it (its multi player
// button, clicked), with the test's own connection to the X server.

// Include after GoogleTest: x_state.h brings Xlib.
#include "platform/app.h"
#include "platform/window.h"
#include "x_state.h"

#include <functional>
#include <optional>

namespace vexa::e2e {

struct Overlay {
  explicit Overlay(platform::App app);
  test_support::XConnection x;
  int screen_w, screen_h;
  std::optional<platform::Window> page;
  ::Window window;  // the overlay's X window
};

// Runs the program (run_program_scenario) and `scenario` on its overlay once
// that has opened; fails when it did not.
void run_on_overlay(const std::function<void(Overlay&)>& scenario);

}  // namespace vexa::e2e
