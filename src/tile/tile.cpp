#include "tile.h"

#include <utility>

#include "mpv/mpv_tile_ops.h"

namespace vexa {

Tile::Tile(x11::ChildSurface surface_, MpvPlayer player, TileRectI rect)
    : surface(std::move(surface_)),
      mpv(std::move(player)),
      x(rect.x),
      y(rect.y),
      width(rect.width),
      height(rect.height) {}

Tile::~Tile() {
  // The libmpv instance goes before the surface: libmpv lets go of the window
  // only when its video output shuts down, and on X a video output whose
  // window was destroyed under it fails with an X error that ends the process.
  if (mpv.handle()) {
    stop_and_detach(mpv);
    MpvPlayer released = std::move(mpv);
  }
  destroy_child_surface(surface);
}

void destroy_child_surface(x11::ChildSurface& slot) { slot.reset(); }

void stop_and_drop_player(MpvPlayer player) { stop_and_detach(player); }

}  // namespace vexa
