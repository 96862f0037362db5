/*
 * Converts a monitor's physical size to the logical tile area; 3840 x 2160 at scale 1.5 gives 2560
 * x 1440.
 */
#include "overlay_screen.h"

#include "tile/tile_geometry.h"

namespace vexa {

ScreenSize logical_screen_size(const std::optional<platform::Monitor>& monitor) {
  if (!monitor) return kDefaultScreenSize;
  const double scale = monitor->scale_factor;
  return ScreenSize{round_to_i32(monitor->width / scale), round_to_i32(monitor->height / scale)};
}

}  // namespace vexa
