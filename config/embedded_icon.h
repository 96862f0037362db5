// The program icon compiled in: the ICO file (seven PNG images, 16 to 256 px)
// and its 16 px image as raw RGBA, the default window icon.
#pragma once

#include <cstdint>
#include <span>

namespace vexa::config {

std::span<const std::uint8_t> embedded_icon_file();
// 16 x 16 pixels, 4 bytes each (red, green, blue, alpha), rows top to bottom.
std::span<const std::uint8_t> default_icon_rgba();

}  // namespace vexa::config
