#pragma once
// Layering of the overlay's native children: the tiles' child surfaces stay
// beneath every other child (the page's windows), so the page is drawn and
// takes input above the videos. Each operation walks every descendant of
// `parent`, top of the stacking order first, on the calling thread's own X
// connection, and reads each window's class afresh. Failed X calls are
// ignored (a window may vanish during a walk); without an X connection the
// operations do nothing.

#include <vector>

#include "platform/x11/window_id.hpp"

namespace vexa {

// Makes every child surface input-transparent (on) or takes input again
// (off); other windows are left alone.
void set_child_surfaces_transparent(x11::WindowId parent, bool on);

// Lowers each child surface beneath its siblings, in walk order, so the
// surfaces keep their order among themselves and end beneath every other
// child.
void push_child_surfaces_to_bottom(x11::WindowId parent);

// Raises every descendant that is not a child surface to the top of its
// siblings, one by one in walk order (which reverses their order among
// themselves; a grandchild is raised among its own siblings).
void raise_non_surface_children(x11::WindowId parent);

// Hides every child surface (each unmap done by the server before this
// returns), so no tile's picture is left on the screen.
void hide_child_surfaces(x11::WindowId parent);

// Hides and destroys every child surface that is not in `keep`.
void destroy_orphan_child_surfaces(x11::WindowId parent, const std::vector<x11::WindowId>& keep);

// Hides and destroys every drop-zone window.
void destroy_drop_zones(x11::WindowId parent);

}  // namespace vexa
