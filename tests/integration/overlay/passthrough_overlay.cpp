/*
 * Opens the overlay from the running application and switches its click-through on with a real key
 * press.
 */
#include "passthrough_overlay.h"

#include "app_harness.h"
#include "wait_until.h"

namespace vexa::passthrough_overlay_test {

using test_support::wait_until;

std::optional<OpenedOverlay> open_overlay(platform::App app) {
  auto main = test_support::open_overlay(app, kLong);
  if (!main) return std::nullopt;
  OpenedOverlay opened{main, main->native_handle().value_or(0), app_overlay(app), nullptr};
  // A missing handle became 0 above, so 0 counts as failure; manager is assigned inside the
  // condition, only once state is known to be non-null.
  if (opened.overlay == 0 || !opened.state || !(opened.manager = opened.state->tiles())) return std::nullopt;
  return opened;
}

bool enter_passthrough_mode(const Overlay& state, const test_support::XConnection& x, ::Window overlay) {
  return xdotool("key F8") &&
         wait_until([&] { return state.passthrough_enabled.load() && x.input_rectangles(overlay) == 0; }, kLong);
}

}  // namespace vexa::passthrough_overlay_test
