#pragma once
// The overlay as the program opens it (test_support::open_overlay), for the
// click-through input tests run in the real application (run_driven_app with
// the command dispatcher): the real F8 hot key switches click-through on.

// Include after GoogleTest: x_state.h brings Xlib.
#include "ipc/app_overlay.h"
#include "overlay/overlay.h"
#include "platform/app.h"
#include "platform/window.h"
#include "x_input.h"
#include "wait_until.h"
#include "x_state.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace vexa::passthrough_overlay_test {

// Generous: under ctest -j8 the webview and libmpv start slowly.
inline constexpr auto kLong = test_support::kPatience;

using test_support::xdotool;

// The overlay the launcher's launch_multi opened, as these tests read it.
struct OpenedOverlay {
  std::optional<platform::Window> main;  // its page
  ::Window overlay = 0;                  // its X window
  std::shared_ptr<Overlay> state;
  std::shared_ptr<TileManager> manager;
};

// Opens the overlay from the launcher (test_support::open_overlay); none when
// it did not open, or came without its X window or tile manager.
std::optional<OpenedOverlay> open_overlay(platform::App app);

// Presses F8 and waits until click-through is on and the overlay's toplevel
// lets the pointer through (its input shape empty); false when it did not.
bool enter_passthrough_mode(const Overlay& state, const test_support::XConnection& x, ::Window overlay);

}  // namespace vexa::passthrough_overlay_test
