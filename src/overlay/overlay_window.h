#pragma once
// What the click-through and layering operations need of the overlay window.
// The overlay opening hands the real window (GTK window with its webview)
// behind this interface to main_window_slot.

#include <expected>
#include <optional>
#include <string>

#include "platform/x11/window_id.h"

namespace vexa {

class OverlayWindow {
 public:
  virtual ~OverlayWindow() = default;

  // Window operations, delivered through the event loop (carried out at once
  // on the main thread, queued from any other). The error is the framework's
  // error text.
  // on: the window lets the pointer through (an empty input shape on its
  // toplevel); off: it takes input again.
  virtual std::expected<void, std::string> set_ignore_cursor_events(bool on) = 0;
  virtual std::expected<void, std::string> set_decorations(bool decorated) = 0;

  // The X window that parents the tiles' surfaces and the page's windows;
  // none when it cannot be had.
  virtual std::optional<x11::WindowId> native_handle() = 0;
};

}  // namespace vexa
