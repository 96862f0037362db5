// Window icons: 8-bit RGBA pixel images, and the decoder for ICO files that
// hold PNG images.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace vexa::platform {

// An icon image: `width` x `height` pixels, 4 bytes each (red, green, blue,
// alpha), left to right, rows top to bottom.
struct Icon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// Makes an icon from raw pixels. Errors: a zero width or height ("icon size is
// zero"), or a buffer whose length is not width x height x 4.
std::expected<Icon, std::string> make_icon(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba);

// Decodes an ICO file: takes the directory entry with the most bits per pixel
// and, among those, the most pixels, and decodes that one image (a PNG) to
// RGBA. Errors: a malformed header or directory, an entry outside the file, an
// entry that is not a PNG, or the PNG decoder's own error.
std::expected<Icon, std::string> decode_ico(std::span<const std::uint8_t> file);

}  // namespace vexa::platform
