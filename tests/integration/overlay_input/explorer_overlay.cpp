/*
 * Opens the overlay through the launcher's page and switches click-through on with a real key
 * press, polling until the change shows.
 */
#include "explorer_overlay.h"

#include "page_script.h"
#include "wait_until.h"
#include "window/passthrough_state.h"

#include <cstdlib>

namespace vexa::overlay_input_test {

using test_support::wait_until;

bool xdotool(const std::string &args) { return std::system(("xdotool " + args).c_str()) == 0; }

std::optional<platform::Window> open_overlay(platform::App app) {
  auto launcher = app.get_window("launcher");
  if (!launcher || !test_support::wait_for_page(*launcher, kLong)) return std::nullopt;
  // Not awaited: the launcher's page goes with its window before the answer.
  test_support::page_script(*launcher, "window.__VEXA__.invoke('launch_multi'); return null;");
  std::optional<platform::Window> main;
  // The && assigns main only once the launcher is gone, so a new window beside a living launcher
  // does not end the wait.
  if (!wait_until([&] { return !launcher->is_alive() && (main = app.get_window("main")).has_value(); }, kLong))
    return std::nullopt;
  if (!test_support::wait_for_page(*main, kLong)) return std::nullopt;
  return main;
}

bool enter_explorer_mode(const test_support::XConnection &x, ::Window overlay) {
  // The flag is the program's own view, the empty input shape the server's; both must agree.
  return xdotool("key F8") &&
         wait_until([&] { return passthrough_enabled.load() && x.input_rectangles(overlay) == 0; }, kLong);
}

}  // namespace vexa::overlay_input_test
