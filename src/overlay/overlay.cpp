/*
 * Holds the overlay's once-only opened state and performs the tile engine's surface operations on
 * its X window. adopt builds the tile manager with this overlay as its host, so the manager's
 * requests come back here as surface calls. Those calls use the calling thread's own X connection;
 * creating and placing report errors as text, while stacking, hiding and setting aside quietly do
 * nothing without a connection.
 */
#include "overlay.h"

#include <string>
#include <utility>

#include "layering.h"
#include "passthrough.h"
#include "platform/x11/x_threads.h"
#include "platform/x11/window_control.h"
#include "tile/tile_geometry.h"

namespace vexa {

Overlay::Overlay(std::unique_ptr<PageEvents> events) : events_(std::move(events)) {}

bool Overlay::adopt(std::shared_ptr<OverlayWindow> window, x11::WindowId xid, double scale, ScreenRect screen,
                    std::optional<platform::App> app) {
  // Spares a repeated opening from building a tile manager for nothing; the offer below still
  // decides whether this opening is the one that counts.
  if (opened_.get()) return false;
  auto tiles = std::make_shared<TileManager>(*this, scale, screen);
  return opened_.offer(Opened{std::move(window), xid, std::move(tiles), std::move(app)});
}

std::shared_ptr<TileManager> Overlay::tiles() const {
  const Opened* opened = opened_.get();
  return opened ? opened->tiles : nullptr;
}

ScreenSize logical_screen_size(const std::optional<platform::Monitor>& monitor) {
  if (!monitor) return kDefaultScreenSize;
  const double scale = monitor->scale_factor;
  // A monitor of 1366 by 768 at scale 1.25 gives 1092.8 by 614.4, so the tile area is 1093 by 614.
  return ScreenSize{round_to_i32(monitor->width / scale), round_to_i32(monitor->height / scale)};
}

std::vector<x11::WindowId> known_surfaces(const Overlay& overlay) {
  auto tiles = overlay.tiles();
  return tiles ? tile_surfaces(*tiles) : std::vector<x11::WindowId>{};
}

std::expected<x11::ChildSurface, std::string> Overlay::create_surface(TileRectI rect) {
  const Opened* opened = opened_.get();
  if (!opened) return std::unexpected(std::string(kMainWindowNotInitialized));
  x11::XDisplay* display = x11::thread_x_display();
  if (!display) return std::unexpected(std::string("no X connection"));
  auto tiles = opened->tiles;
  auto made = x11::create_child_surface(*display, opened->xid, {rect.x, rect.y, rect.width, rect.height},
                                        x11::child_surface_class,
                                        "vexaplayerqzv-child-" + std::to_string(tiles->next_surface_number()));
  if (!made) return std::unexpected(made.error().text);
  // Beneath every other child before it is shown, so it never covers the page.
  auto placed = x11::lower_window(*display, made->id());
  // Shown only once it has been lowered; if lowering failed, its error is returned and the surface
  // is never mapped.
  if (placed) placed = x11::show_window(*display, made->id());
  if (!placed) return std::unexpected(placed.error().text);
  return std::move(*made);
}

std::expected<void, std::string> Overlay::place_surface(x11::WindowId surface, TileRectI rect) {
  x11::XDisplay* display = x11::thread_x_display();
  if (!display) return std::unexpected(std::string("no X connection"));
  // Moved before it is mapped, so a hidden surface does not appear at its old place first.
  if (auto moved = x11::move_resize_window(*display, surface, rect.x, rect.y, rect.width, rect.height); !moved)
    return std::unexpected(moved.error().text);
  // Mapping on each placement also brings back a surface that hide_surfaces unmapped.
  if (auto shown = x11::show_window(*display, surface); !shown) return std::unexpected(shown.error().text);
  return {};
}

void Overlay::stack_surfaces(std::span<const x11::WindowId> top_first) {
  if (!opened_.get()) return;
  if (x11::XDisplay* display = x11::thread_x_display()) stack_beneath_siblings(*display, top_first);
}

void Overlay::hide_surfaces(std::span<const x11::WindowId> surfaces) {
  if (!opened_.get()) return;
  if (x11::XDisplay* display = x11::thread_x_display()) hide_windows(*display, surfaces);
}

void Overlay::set_aside_surfaces(std::span<const x11::WindowId> surfaces) {
  if (!opened_.get()) return;
  if (x11::XDisplay* display = x11::thread_x_display()) (void)x11::move_to_root(*display, surfaces);
}

void Overlay::tiles_removed(bool none_left) {
  // Tells the cursor watcher to reset its state. When the last tile goes, the epoch rises by two:
  // once here and once in apply_passthrough_flag below.
  passthrough_epoch.fetch_add(1);
  drag_active.exchange(false);
  (void)refresh_child_windows(*this, known_surfaces(*this));
  // The flag keeps its value; it is only applied again.
  if (none_left) (void)apply_passthrough_flag(*this, passthrough_enabled.load());
}

}  // namespace vexa
