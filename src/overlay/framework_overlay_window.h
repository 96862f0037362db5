#pragma once
// The overlay window of the running application (a framework window with its
// webview) as the click-through operations see it.

#include <memory>

#include "overlay_window.h"
#include "platform/window.h"

namespace vexa {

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
