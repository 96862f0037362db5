#include "tile/tile_error.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(TileError, TextsCarryTheirPrefixes) {
  EXPECT_EQ(TileError::not_found("abc").text(), "tile not found: abc");
  EXPECT_EQ(TileError::native("cannot move expanded tile").text(), "native: cannot move expanded tile");
  // A library failure carries "mpv: " twice, a message once.
  EXPECT_EQ(TileError::mpv(MpvCallError::from_library(LibmpvError{LibmpvError::Raw{-10}})).text(),
            "mpv: mpv: Raw(-10)");
  EXPECT_EQ(TileError::mpv(MpvCallError::from_message("file not found: /a.mp4")).text(), "mpv: file not found: /a.mp4");
}

}  // namespace
}  // namespace vexa
