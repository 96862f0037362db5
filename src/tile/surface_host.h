#pragma once
// What the tile engine needs of the window its tiles' surfaces live in. The
// overlay implements it with native child windows beneath its page; the tile
// engine decides which surfaces exist and in which order, the host does the
// window work and keeps the rest of its window (the page) in step.

#include <expected>
#include <span>
#include <string>

#include "platform/x11/child_surface.h"
#include "platform/x11/window_id.h"
#include "tile_geometry.h"

namespace vexa {

class SurfaceHost {
 public:
  virtual ~SurfaceHost() = default;

  // A new surface over `rect` (physical pixels), beneath every other child
  // of the host's window before it is shown, so it never covers the page.
  // Error: the window system's text (nothing is left behind).
  virtual std::expected<x11::ChildSurface, std::string> create_surface(TileRectI rect) = 0;

  // Moves and sizes `surface` to `rect` (physical pixels) and shows it.
  // Error: the window system's text.
  virtual std::expected<void, std::string> place_surface(x11::WindowId surface, TileRectI rect) = 0;

  // Stacks the tiles' surfaces in this order, the first highest, all of them
  // beneath every child of the host's window that is not a tile surface.
  virtual void stack_surfaces(std::span<const x11::WindowId> top_first) = 0;

  // Takes every surface of `surfaces` off the screen at once; they stay
  // until their tiles let go of them.
  virtual void hide_surfaces(std::span<const x11::WindowId> surfaces) = 0;

  // Hidden surfaces whose players are still letting go of them after the
  // application has stopped waiting: the host takes them out of its window,
  // so that closing the window does not destroy them under their players.
  // They stay, hidden, until the process ends.
  virtual void set_aside_surfaces(std::span<const x11::WindowId> surfaces) = 0;

  // Tiles were removed and their surfaces are gone; `none_left` when no tile
  // is left. The host brings the rest of its window in step (input, drags).
  virtual void tiles_removed(bool none_left) = 0;
};

}  // namespace vexa
