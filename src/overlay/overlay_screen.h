#pragma once
// The tile area the overlay offers: the monitor it covers, in logical pixels.

#include <cstdint>
#include <optional>

#include "platform/window.h"

namespace vexa {

// A size in logical pixels: the tile area (get_screen_info's answer and the
// payload of overlay:screen-changed).
struct ScreenSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The tile area when no monitor is known.
inline constexpr ScreenSize kDefaultScreenSize{1920, 1080};

// Physical size over the monitor's scale factor (not floored), each side
// rounded half away from zero and saturated to the i32 range (not a number:
// 0); no monitor: kDefaultScreenSize.
ScreenSize logical_screen_size(const std::optional<platform::Monitor>& monitor);

}  // namespace vexa
