// The native side of one window: its GtkWindow, its webview and what the
// framework keeps per window. GTK objects are touched on the main thread only.
#pragma once

#include "window_definition.h"
#include "window_event.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vexa::platform::detail {

struct DragState {
  bool entered = false;         // an Enter has been reported for the current drag
  bool data_requested = false;  // waiting for the uri-list of the current drag
  bool dropping = false;        // the drop's data is on its way
  guint pending_leave = 0;      // idle source deferring Leave (GTK sends leave before drop)
  double x = 0, y = 0;          // last position, logical widget pixels
};

struct WindowHost {
  std::string label;
  GtkWidget* window = nullptr;  // GtkWindow; owned by GTK (destroyed on close)
  WebKitWebView* webview = nullptr;
  std::atomic<bool> alive{true};
  bool resizable = true;  // the user may resize it (a fixed one keeps min = max size hints)

  std::mutex listeners_mutex;
  std::vector<std::function<void(const WindowEvent&)>> listeners;

  int last_width = -1, last_height = -1, last_x = INT32_MIN, last_y = INT32_MIN;
  DragState drag;

  // Hands an event to every listener (main thread).
  void dispatch(const WindowEvent& event);
};

// Sets the inner size in logical pixels; a fixed-size window gets matching
// min and max size hints, which is how X says "not resizable" (main thread).
void set_inner_size(WindowHost& host, int width, int height);

// Builds the native window and webview for a definition (main thread).
std::shared_ptr<WindowHost> create_window_host(const WindowDefinition& definition);

}  // namespace vexa::platform::detail
