#pragma once
// The overlay's native children: the tiles' surfaces stay beneath every
// other child (the page's windows), so the page is drawn and takes input
// above the videos. The program made every tile surface itself and knows
// them, so stacking, input transparency and hiding touch those windows alone,
// each change in one batch with a single wait for the server, and never ask
// the server what the overlay holds. Only removing strays, once when the
// overlay opens, reads the overlay's children. Failed X calls are ignored (a
// window may vanish meanwhile).

#include <span>
#include <string_view>

#include "platform/x11/child_surface.h"
#include "platform/x11/window_id.h"
#include "platform/x11/x_display.h"

namespace vexa {

// Class (WM_CLASS res_class) of every tile's child surface.
inline constexpr std::string_view kChildSurfaceClass = x11::child_surface_class;

// Lowers each of `top_first` beneath all its siblings in turn: they end in
// that order, the first highest, beneath every other child of their parent,
// and the other children keep their order.
void stack_beneath_siblings(x11::XDisplay& display, std::span<const x11::WindowId> top_first);

// Every window of `surfaces` takes no pointer input (on) or takes it again.
void set_surfaces_transparent(x11::XDisplay& display, std::span<const x11::WindowId> surfaces, bool on);

// Unmaps every window of `surfaces`, each unmap done by the server before
// this returns, so no tile's picture is left on the screen.
void hide_windows(x11::XDisplay& display, std::span<const x11::WindowId> surfaces);

// Hides and destroys, among the direct children of `parent`, the tile
// surfaces not in `keep`; every other window stays. The server is asked once
// for the children; the class is read only of those not in `keep`.
// Everything that goes goes in one batch.
void remove_stray_surfaces(x11::XDisplay& display, x11::WindowId parent, std::span<const x11::WindowId> keep);

}  // namespace vexa
