#pragma once
// The overlay window's own listeners, registered when the overlay opens.
// Each runs on the main thread for one window event and reports nothing:
// every failure (a window operation, a query, an emit) is dropped.

#include <memory>

#include "overlay.h"
#include "platform/window.h"
#include "platform/window_event.h"

namespace vexa {

// Resized, Moved and Focused(true): switches the window's decorations off
// again (a window manager may have put them back). Anything else: nothing.
void on_overlay_layout_event(platform::Window& window, const platform::WindowEvent& event);

// Resized and ScaleFactorChanged: overlay_scale := the window's scale factor
// as reported (not floored); a failed query keeps the old value.
void on_overlay_scale_store(Overlay& overlay, platform::Window& window, const platform::WindowEvent& event);

// Resized and ScaleFactorChanged: lays the overlay's tiles out for the monitor the
// window is on (logical size, see logical_screen_size) at the window's scale
// factor, then sends overlay:screen-changed with that size. When either
// query fails nothing is laid out or sent.
void on_overlay_screen_change(Overlay& overlay, platform::Window& window, const platform::WindowEvent& event);

// Registration of each on `window`; the listener keeps its own handles.
void register_overlay_layout_listener(platform::Window window);
void register_overlay_scale_store(std::shared_ptr<Overlay> overlay, platform::Window window);
void register_overlay_screen_change(std::shared_ptr<Overlay> overlay, platform::Window window);

}  // namespace vexa
