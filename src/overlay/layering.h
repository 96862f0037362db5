#pragma once
// Layering of the overlay's native children: the tiles' child surfaces stay
// beneath every other child (the page's windows), so the page is drawn and
// takes input above the videos. Each operation asks the server once for the
// overlay's direct children, on the calling thread's own X connection; the
// surfaces the program knows (the live tile surface list and those it is
// handed) are told apart without asking, and only the class of any other
// child is read. What an operation changes goes out in one batch with a
// single wait for the server. Failed X calls are ignored (a window may vanish
// meanwhile); without an X connection the operations do nothing.

#include <optional>
#include <span>
#include <vector>

#include "platform/x11/window_id.h"

namespace vexa {

// What one change does to the overlay's children, in this order: drop
// zones hidden and destroyed; the child surfaces not in `keep` hidden and
// destroyed; every surface's input transparency set to `transparent`; the
// children restacked as raise_non_surface_children(parent, lowest) does.
// Each part only when asked for; the server is asked for the children once.
struct ChildWindowsChange {
  bool remove_drop_zones = false;
  std::optional<std::vector<x11::WindowId>> keep;
  std::optional<bool> transparent;
  bool restack = false;
  std::vector<x11::WindowId> lowest;
};
void change_child_windows(x11::WindowId parent, const ChildWindowsChange& change);

// Makes every child surface input-transparent (on) or takes input again
// (off); other windows are left alone.
void set_child_surfaces_transparent(x11::WindowId parent, bool on);

// Raises every child that is not a child surface above all the surfaces,
// one by one from the top down (which reverses their order among
// themselves). The surfaces keep their order beneath them, except that
// `lowest` (surfaces, top first) go beneath all the others in that order.
// Nothing is sent when the children already stand so.
void raise_non_surface_children(x11::WindowId parent, std::span<const x11::WindowId> lowest = {});

// Hides every child surface (each unmap done by the server before this
// returns), so no tile's picture is left on the screen.
void hide_child_surfaces(x11::WindowId parent);

// Hides and destroys every child surface that is not in `keep`.
void destroy_orphan_child_surfaces(x11::WindowId parent, const std::vector<x11::WindowId>& keep);

// Hides and destroys every drop-zone window.
void destroy_drop_zones(x11::WindowId parent);

}  // namespace vexa
