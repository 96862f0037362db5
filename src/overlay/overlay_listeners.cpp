/*
 * Keeps the overlay window and its tiles in step with window events. Each handler picks out the
 * events it cares about and reads the window's present state instead of the event's own data. The
 * register functions bind a handler to a window, together with the overlay where it is needed.
 */
#include "overlay_listeners.h"

#include <variant>

#include "tile/tile_placement.h"

namespace vexa {
namespace {

bool is_resize_or_rescale(const platform::WindowEvent& event) {
  return std::holds_alternative<platform::Resized>(event) ||
         std::holds_alternative<platform::ScaleFactorChanged>(event);
}

}  // namespace

void on_overlay_layout_event(platform::Window& window, const platform::WindowEvent& event) {
  const auto* focused = std::get_if<platform::Focused>(&event);
  // Losing the focus is not relevant; only gaining it is.
  const bool relevant = std::holds_alternative<platform::Resized>(event) ||
                        std::holds_alternative<platform::Moved>(event) || (focused && focused->focused);
  if (relevant) (void)window.set_decorations(false);
}

void on_overlay_scale_store(Overlay& overlay, platform::Window& window, const platform::WindowEvent& event) {
  if (!is_resize_or_rescale(event)) return;
  if (auto scale = window.scale_factor()) overlay.overlay_scale.exchange(*scale);
}

void on_overlay_screen_change(Overlay& overlay, platform::Window& window, const platform::WindowEvent& event) {
  if (!is_resize_or_rescale(event)) return;
  auto tiles = overlay.tiles();
  auto monitor = window.current_monitor();
  auto scale = window.scale_factor();
  // This tests whether the monitor query failed, not whether a monitor was found: a successful
  // query without one goes on and lays the tiles out for 1920 by 1080.
  if (!tiles || !monitor || !scale) return;
  const ScreenSize size = logical_screen_size(*monitor);
  // Laid out before the page is told, so the tiles already have their new layout when the event
  // goes out.
  relayout_tiles(*tiles, size.width, size.height, *scale);
  overlay.events().screen_changed(size);
}

void register_overlay_layout_listener(platform::Window window) {
  // A second handle does the registering, because the first is moved into the listener.
  platform::Window listened = window;
  listened.on_window_event([window = std::move(window)](const platform::WindowEvent& event) mutable {
    on_overlay_layout_event(window, event);
  });
}

void register_overlay_scale_store(std::shared_ptr<Overlay> overlay, platform::Window window) {
  platform::Window listened = window;
  listened.on_window_event(
      [overlay = std::move(overlay), window = std::move(window)](const platform::WindowEvent& event) mutable {
        on_overlay_scale_store(*overlay, window, event);
      });
}

void register_overlay_screen_change(std::shared_ptr<Overlay> overlay, platform::Window window) {
  platform::Window listened = window;
  listened.on_window_event(
      [overlay = std::move(overlay), window = std::move(window)](const platform::WindowEvent& event) mutable {
        on_overlay_screen_change(*overlay, window, event);
      });
}

}  // namespace vexa
