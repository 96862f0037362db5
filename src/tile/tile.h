#pragma once
// One tile on the overlay: its child surface, its own libmpv player and its
// view state.

#include <cstdint>
#include <optional>

#include "key_seek_run.h"
#include "mpv/mpv_player.h"
#include "mpv/mpv_queued_reads.h"
#include "platform/x11/child_surface.h"
#include "tile_geometry.h"

namespace vexa {

struct Tile {
  // Takes over both resources; the rectangle is logical pixels, already clamped.
  Tile(x11::ChildSurface surface, MpvPlayer player, TileRectI rect);
  Tile(const Tile&) = delete;
  Tile& operator=(const Tile&) = delete;
  // The teardown: the player is stopped and detached and its libmpv instance
  // destroyed (unless it was released already), then the surface is hidden
  // and destroyed (unless it was taken out already). Never fails.
  ~Tile();

  TileRectI rect() const { return TileRectI{x, y, width, height}; }
  void set_rect(TileRectI r) {
    x = r.x;
    y = r.y;
    width = r.width;
    height = r.height;
  }

  // Empty only while the tile is being torn down.
  x11::ChildSurface surface;
  std::optional<double> ab_a;
  std::optional<double> ab_b;
  MpvPlayer mpv;
  // Logical pixels, including the control-bar strip at the bottom.
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
  double rotation = 0;
  double pan_x = 0;
  double pan_y = 0;
  std::optional<TileRectI> restore_rect;
  std::int32_t zoom_percent = 100;
  bool expanded = false;
  bool ab_loop_enabled = false;
  // The Left and Right keys' seeks that libmpv has not all run yet.
  KeySeekRun key_seeks;
  // The status poller's reads of this player still waiting for answers; the
  // poller's alone.
  std::optional<MpvQueuedReads> status_reads;
};

// Takes the window out of `slot` (leaving it empty) and, when there was one,
// hides and destroys it. Failures are ignored; a second call does nothing.
void destroy_child_surface(x11::ChildSurface& slot);

// stop_and_detach (its failure ignored), then the libmpv instance is destroyed.
void stop_and_drop_player(MpvPlayer player);

}  // namespace vexa
