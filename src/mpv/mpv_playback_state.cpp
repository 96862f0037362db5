/*
 * Answers whether a tile is playing, has a picture and how long its media is by trying libmpv
 * properties in turn; a failed read moves on to the next.
 */
#include <cmath>

#include "mpv_tile_ops.h"

namespace vexa {

bool is_playing(MpvPlayer& player) {
  if (auto paused = mpv_get_flag(player, "pause")) return !*paused;
  if (auto idle = mpv_get_flag(player, "core-idle")) return !*idle;
  return false;
}

bool has_video(MpvPlayer& player) {
  // "vid" is 0 or more once a video track is selected.
  if (auto vid = mpv_get_int64(player, "vid"); vid && *vid >= 0) return true;
  if (auto width = mpv_get_int64(player, "width"); width && *width > 0) return true;
  if (auto height = mpv_get_int64(player, "height"); height && *height > 0) return true;
  auto format = mpv_get_string(player, "video-format");
  return format && !format->empty() && *format != "none";
}

double media_duration(MpvPlayer& player) {
  // A NaN, infinite, zero or negative length counts as unknown, giving 0.
  for (const char* name : {"duration", "media-duration"}) {
    if (auto d = mpv_get_double(player, name); d && std::isfinite(*d) && *d > 0) return *d;
  }
  return 0;
}

}  // namespace vexa
