#include "overlay_listeners.h"

#include <variant>

#include "ipc/events.h"
#include "overlay_screen.h"
#include "overlay_state.h"
#include "tile/tile_layout.h"
#include "tile/tile_manager.h"

namespace vexa {
namespace {

bool is_resize_or_rescale(const platform::WindowEvent& event) {
  return std::holds_alternative<platform::Resized>(event) ||
         std::holds_alternative<platform::ScaleFactorChanged>(event);
}

}  // namespace

void on_overlay_layout_event(platform::Window& window, const platform::WindowEvent& event) {
  const auto* focused = std::get_if<platform::Focused>(&event);
  const bool relevant = std::holds_alternative<platform::Resized>(event) ||
                        std::holds_alternative<platform::Moved>(event) || (focused && focused->focused);
  if (relevant) (void)window.set_decorations(false);
}

void on_overlay_scale_store(platform::Window& window, const platform::WindowEvent& event) {
  if (!is_resize_or_rescale(event)) return;
  if (auto scale = window.scale_factor()) store_overlay_scale(*scale);
}

void on_overlay_screen_change(const platform::App& app, platform::Window& window, TileManager& manager,
                              const platform::WindowEvent& event) {
  if (!is_resize_or_rescale(event)) return;
  auto monitor = window.current_monitor();
  auto scale = window.scale_factor();
  if (!monitor || !scale) return;
  const ScreenSize size = logical_screen_size(*monitor);
  relayout_tiles(manager, size.width, size.height, *scale);
  const EventMessage message = screen_changed_event(size);
  (void)app.emit(message.name, message.payload);
}

void register_overlay_layout_listener(platform::Window window) {
  platform::Window listened = window;
  listened.on_window_event(
      [window = std::move(window)](const platform::WindowEvent& event) mutable { on_overlay_layout_event(window, event); });
}

void register_overlay_scale_store(platform::Window window) {
  platform::Window listened = window;
  listened.on_window_event(
      [window = std::move(window)](const platform::WindowEvent& event) mutable { on_overlay_scale_store(window, event); });
}

void register_overlay_screen_change(platform::App app, platform::Window window,
                                    std::shared_ptr<TileManager> manager) {
  platform::Window listened = window;
  listened.on_window_event([app = std::move(app), window = std::move(window),
                            manager = std::move(manager)](const platform::WindowEvent& event) mutable {
    on_overlay_screen_change(app, window, *manager, event);
  });
}

}  // namespace vexa
