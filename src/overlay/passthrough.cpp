#include "passthrough.h"

#include "layering.h"
#include "overlay_state.h"
#include "passthrough_state.h"
#include "tile_surface_list.h"

namespace vexa {

namespace {

OverlayWindow* overlay_window() {
  auto* slot = main_window_slot.get();
  return slot ? slot->get() : nullptr;
}

}  // namespace

std::expected<void, std::string> reapply_undecorated() {
  OverlayWindow* window = overlay_window();
  if (!window) return std::unexpected(std::string(kMainWindowNotInitialized));
  return window->set_decorations(false);
}

std::expected<void, std::string> apply_passthrough_flag(bool on) {
  passthrough_enabled.exchange(on);
  passthrough_epoch.fetch_add(1);
  drag_active.exchange(false);
  OverlayWindow* window = overlay_window();
  if (window) {
    if (auto hwnd = window->native_handle()) destroy_drop_zones(*hwnd);
  }
  if (auto applied = apply_passthrough_to_surfaces(on); !applied) return applied;
  if (on) {
    std::vector<x11::WindowId> snapshot = child_surface_snapshot();
    if (window) {
      if (auto hwnd = window->native_handle()) {
        change_child_windows(*hwnd, {.keep = snapshot, .restack = true});
      }
    }
  }
  return {};
}

std::expected<void, std::string> apply_passthrough_to_surfaces(bool on) {
  OverlayWindow* window = overlay_window();
  if (!window) return std::unexpected(std::string(kMainWindowNotInitialized));
  if (auto sent = window->set_ignore_cursor_events(on); !sent) return sent;
  if (auto hwnd = window->native_handle()) set_child_surfaces_transparent(*hwnd, on);
  if (auto undecorated = reapply_undecorated(); !undecorated) return undecorated;
  if (auto hwnd = window->native_handle()) {
    raise_non_surface_children(*hwnd);
  }
  return {};
}

std::expected<void, std::string> refresh_child_windows(const std::vector<x11::WindowId>& keep) {
  const bool on = passthrough_enabled.load();
  OverlayWindow* window = overlay_window();
  if (!window) return std::unexpected(std::string(kMainWindowNotInitialized));
  if (!on) {
    if (auto sent = window->set_ignore_cursor_events(false); !sent) return sent;
  }
  if (auto hwnd = window->native_handle()) {
    change_child_windows(*hwnd, {.remove_drop_zones = true,
                                 .keep = keep,
                                 .transparent = on ? std::nullopt : std::optional<bool>(false),
                                 .restack = true});
  }
  if (!on) return reapply_undecorated();
  return {};
}

}  // namespace vexa
