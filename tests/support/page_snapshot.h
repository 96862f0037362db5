#pragma once
// What a window's page itself means to show: WebKit's own rendering of the
// visible page (with its transparent parts kept), drawn apart from the path
// that puts the page on screen. Tests compare it with the screen.

#include "platform/window.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vexa::test_support {

struct PageImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // premultiplied 0xAARRGGBB, row by row
  std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// The page of `window` as WebKit renders it now, in the window's pixels;
// none when the window is gone or WebKit gave no picture. Call it from a
// test's driver thread (the answer comes through the main loop).
std::optional<PageImage> page_snapshot(platform::Window window);

}  // namespace vexa::test_support
