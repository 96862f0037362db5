#include "passthrough_overlay.h"

#include "wait_until.h"

namespace vexa::passthrough_overlay_test {

using test_support::wait_until;

bool enter_passthrough_mode(const Overlay& state, const test_support::XConnection& x, ::Window overlay) {
  return xdotool("key F8") &&
         wait_until([&] { return state.passthrough_enabled.load() && x.input_rectangles(overlay) == 0; }, kLong);
}

}  // namespace vexa::passthrough_overlay_test
