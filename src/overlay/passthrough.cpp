/*
 * Switches the overlay between letting the pointer through and taking it, and keeps window, tile
 * surfaces and stacking in step. apply_passthrough_flag records the new state and hands over to
 * apply_passthrough_to_surfaces; the other operations leave that state alone. Each needs the
 * opened overlay before it touches a window, and a failed window operation ends the sequence
 * there, with the earlier steps left in place.
 */
#include "passthrough.h"

#include "layering.h"
#include "platform/x11/x_threads.h"
#include "tile/tile_stacking.h"

namespace vexa {
namespace {

std::unexpected<std::string> not_open() { return std::unexpected(std::string(kMainWindowNotInitialized)); }

// The tiles' surfaces beneath the page's windows, in the tiles' order.
void push_surfaces_beneath_page(const Overlay::Opened& opened) { (void)restack_tiles(*opened.tiles); }

void set_transparent(std::span<const x11::WindowId> surfaces, bool on) {
  // Without an X display for this thread the surfaces keep their transparency, and the caller is
  // not told.
  if (x11::XDisplay* display = x11::thread_x_display()) set_surfaces_transparent(*display, surfaces, on);
}

}  // namespace

std::expected<void, std::string> reapply_undecorated(Overlay& overlay) {
  const Overlay::Opened* opened = overlay.opened();
  if (!opened) return not_open();
  return opened->window->set_decorations(false);
}

std::expected<void, std::string> apply_passthrough_flag(Overlay& overlay, bool on) {
  // The flag is stored before the epoch moves, so a thread that notices the new epoch and then
  // reads the flag does not get the old value.
  overlay.passthrough_enabled.exchange(on);
  overlay.passthrough_epoch.fetch_add(1);
  overlay.drag_active.exchange(false);
  return apply_passthrough_to_surfaces(overlay, on);
}

std::expected<void, std::string> apply_passthrough_to_surfaces(Overlay& overlay, bool on) {
  const Overlay::Opened* opened = overlay.opened();
  if (!opened) return not_open();
  // A failure here leaves surfaces, decorations and stacking as they were.
  if (auto sent = opened->window->set_ignore_cursor_events(on); !sent) return sent;
  set_transparent(known_surfaces(overlay), on);
  if (auto undecorated = reapply_undecorated(overlay); !undecorated) return undecorated;
  push_surfaces_beneath_page(*opened);
  return {};
}

std::expected<void, std::string> refresh_child_windows(Overlay& overlay, std::span<const x11::WindowId> surfaces) {
  // One read decides both branches below; reading again could clear the surfaces' transparency and
  // then skip the decorations if the flag changed in between.
  const bool on = overlay.passthrough_enabled.load();
  const Overlay::Opened* opened = overlay.opened();
  if (!opened) return not_open();
  if (!on) {
    if (auto sent = opened->window->set_ignore_cursor_events(false); !sent) return sent;
    set_transparent(surfaces, false);
  }
  push_surfaces_beneath_page(*opened);
  if (!on) return reapply_undecorated(overlay);
  return {};
}

void suspend_surface_passthrough_task(Overlay& overlay) {
  const Overlay::Opened* opened = overlay.opened();
  if (!opened) return;
  if (!opened->window->set_ignore_cursor_events(false)) return;
  set_transparent(known_surfaces(overlay), false);
  push_surfaces_beneath_page(*opened);
}

}  // namespace vexa
