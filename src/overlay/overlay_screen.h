#pragma once
// The tile area the overlay offers: the monitor it covers, in logical pixels.

#include <optional>

#include "ipc/records.h"
#include "platform/window.h"

namespace vexa {

// The tile area when no monitor is known.
inline constexpr ScreenSize kDefaultScreenSize{1920, 1080};

// Physical size over the monitor's scale factor (not floored), each side
// rounded half away from zero and saturated to the i32 range (not a number:
// 0); no monitor: kDefaultScreenSize.
ScreenSize logical_screen_size(const std::optional<platform::Monitor>& monitor);

}  // namespace vexa
