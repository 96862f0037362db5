#pragma once
// What the click-through and layering operations need of the overlay window,
// and the real window behind it: the framework's window with its webview,
// which the overlay adopts when it opens (tests put a stand-in in its place).

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "platform/window.h"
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

// The overlay window of the running application: a framework window with
// its webview.
class FrameworkOverlayWindow final : public OverlayWindow {
 public:
  explicit FrameworkOverlayWindow(platform::Window window) : window_(std::move(window)) {}

  std::expected<void, std::string> set_ignore_cursor_events(bool on) override {
    return window_.set_ignore_cursor_events(on);
  }
  std::expected<void, std::string> set_decorations(bool decorated) override {
    return window_.set_decorations(decorated);
  }
  // A failed query is dropped: the step that needs the handle is skipped.
  std::optional<x11::WindowId> native_handle() override {
    auto handle = window_.native_handle();
    if (!handle || *handle == 0) return std::nullopt;
    return static_cast<x11::WindowId>(*handle);
  }

  const platform::Window& window() const { return window_; }

 private:
  platform::Window window_;
};

}  // namespace vexa
