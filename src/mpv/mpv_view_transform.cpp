/*
 * Turns a tile's rotation, zoom and pan into libmpv property writes, one after another, wrapping
 * the first library error in MpvCallError and skipping the writes after it.
 */
#include <algorithm>
#include <cmath>

#include "format_f64.h"
#include "mpv_tile_ops.h"

namespace vexa {
namespace {

// Whole degrees 0 to 359; NaN and infinities (fmod gives NaN) become 0.
long long rotation_degrees(double rotation) {
  double r = std::fmod(rotation, 360.0);
  if (std::isnan(r)) return 0;
  if (r < 0) r += 360.0;
  // Rounding can reach 360, so the remainder is taken again: 359.6 becomes 0, while -90 was
  // already shifted to 270.
  return std::llround(r) % 360;
}

}  // namespace

std::expected<void, MpvCallError> apply_view_transform(MpvPlayer& player, double rotation, int zoom_percent,
                                                       double pan_x, double pan_y) {
  if (auto set = mpv_command_text(player, "set", {"video-rotate", std::to_string(rotation_degrees(rotation))}); !set) {
    return std::unexpected(MpvCallError::from_library(set.error()));
  }
  // The zoom is a power of two: 200 percent gives 1, 50 gives -1. The floor keeps zero and
  // negative input out of log2, so 0 gives about -6.64.
  double zoom = std::log2(std::max(static_cast<double>(zoom_percent) / 100.0, 0.01));
  if (auto set = mpv_set_double(player, "video-zoom", zoom); !set) {
    return std::unexpected(MpvCallError::from_library(set.error()));
  }
  return set_video_pan(player, pan_x, pan_y);
}

std::expected<void, MpvCallError> set_video_pan(MpvPlayer& player, double pan_x, double pan_y) {
  if (auto set = mpv_command_text(player, "set", {"video-pan-x", format_f64(pan_x)}); !set) {
    return std::unexpected(MpvCallError::from_library(set.error()));
  }
  if (auto set = mpv_command_text(player, "set", {"video-pan-y", format_f64(pan_y)}); !set) {
    return std::unexpected(MpvCallError::from_library(set.error()));
  }
  return {};
}

}  // namespace vexa
