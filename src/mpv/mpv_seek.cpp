#include <cmath>

#include "format_f64.h"
#include "mpv_tile_ops.h"

namespace vexa {

std::expected<void, MpvCallError> seek_absolute(MpvPlayer& player, double seconds) {
  // Not finite, negative and negative zero all become a plain 0.
  double t = (std::isfinite(seconds) && seconds > 0) ? seconds : 0.0;
  double duration = media_duration(player);
  if (duration > 0 && t > duration) t = duration;
  if (auto sent = mpv_command_text(player, "seek", {format_f64(t), "absolute+exact"}); !sent) {
    return std::unexpected(MpvCallError::from_library(sent.error()));
  }
  return {};
}

}  // namespace vexa
