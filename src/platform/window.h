// A window of the application: a toplevel with exactly one webview, found by
// its label. A Window is a cheap, copyable handle; it stays valid after the
// native window is gone, and its operations then fail with "window {label} is
// closed".
//
// Threads. Every operation may be called from any thread.
// - Operations (set_*, show, close, ...): on the main thread they are carried
//   out at once and return their own outcome; from another thread they are
//   queued to the main thread and succeed once queued (send_to_event_loop).
// - Queries (current_monitor, scale_factor, ...): answered on the main thread;
//   called from another thread they wait for it, so never call one from a
//   thread the main thread is itself waiting for.
#pragma once

#include "icon.h"
#include "window_event.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vexa::platform {

namespace detail {
struct WindowHost;
}

using OpResult = std::expected<void, std::string>;

// A monitor in physical pixels (GDK's logical geometry x its scale factor).
struct Monitor {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale_factor = 1.0;
};

struct LogicalSize {
  double width;
  double height;
};
struct PhysicalSize {
  std::uint32_t width;
  std::uint32_t height;
};
struct PhysicalPoint {
  std::int32_t x;
  std::int32_t y;
};

class Window {
 public:
  explicit Window(std::shared_ptr<detail::WindowHost> host);

  const std::string& label() const;
  // False once the native window has been destroyed.
  bool is_alive() const;

  OpResult set_decorations(bool decorations);
  OpResult set_fullscreen(bool fullscreen);
  OpResult set_always_on_top(bool on_top);  // keep above
  // true: an empty input shape on the toplevel's X window, so pointer input
  // passes through; false: no input shape (the whole window takes input).
  // Once it has run, other X connections read the new shape.
  OpResult set_ignore_cursor_events(bool ignore);
  // Accepted and ignored: on X11 the compositing manager draws shadows.
  OpResult set_shadow(bool shadow);
  OpResult set_size(double width, double height);  // inner size, logical pixels
  OpResult set_position(double x, double y);       // outer position, logical pixels
  OpResult show();
  // Raises the window and gives it the keyboard focus; a hidden window is
  // left as it is (never shown by a focus request).
  OpResult set_focus();
  // Closes the window as its close button would; the last window closed ends
  // the event loop with status 0.
  OpResult close();
  // Starts a window move that follows the pointer (primary button held).
  OpResult start_dragging();
  // Toggles maximised; does nothing on a window that is not resizable.
  OpResult toggle_maximize();
  OpResult set_icon(Icon icon);

  // The monitor the window is on; nothing when none is known.
  std::expected<std::optional<Monitor>, std::string> current_monitor() const;
  std::expected<double, std::string> scale_factor() const;
  std::expected<PhysicalSize, std::string> inner_size() const;
  std::expected<PhysicalPoint, std::string> inner_position() const;  // of the client area on the screen
  std::expected<bool, std::string> is_visible() const;
  std::expected<bool, std::string> is_decorated() const;
  // The toplevel's X window id (the window is realized first if need be).
  std::expected<std::uint64_t, std::string> native_handle() const;
  // The X window id of the webview's own native child window.
  std::expected<std::uint64_t, std::string> webview_native_handle() const;

  // Registers a listener for this window's events; it runs on the main thread
  // for as long as the window lives. Call on any thread.
  void on_window_event(std::function<void(const WindowEvent&)> listener);

  // Runs `body` as the body of an async function in the page and hands its
  // result, written as JSON ("null" for undefined), or the exception's text
  // to `done` on the main thread. For tests and diagnostics.
  void run_script(std::string body, std::function<void(std::expected<std::string, std::string>)> done);

 private:
  std::shared_ptr<detail::WindowHost> host_;
};

}  // namespace vexa::platform
