/*
 * Tests decode_ico and make_icon, using the program's own icon file and small ICO files assembled
 * in memory. make_ico wraps PNG bytes in a directory whose sizes and bit depths the test chooses,
 * which allows both the choice between entries and the handling of damaged files to be checked.
 * The PNG data comes from the source tree through VEXA_SOURCE_DIR.
 */
#include "platform/icon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vexa::platform {
namespace {

// A file that cannot be opened yields an empty vector, so a wrong path shows up later as a
// decoding error.
std::vector<std::uint8_t> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An ICO whose entries are (size, bits per pixel, PNG bytes), in order.
std::vector<std::uint8_t> make_ico(const std::vector<std::tuple<int, int, std::vector<std::uint8_t>>>& images) {
  // The header is three little-endian 16-bit numbers: zero, type 1 for an icon, and the number of
  // images, of which only the low byte is filled here.
  std::vector<std::uint8_t> out = {0, 0, 1, 0, static_cast<std::uint8_t>(images.size()), 0};
  // Image data starts after the 6-byte header and one 16-byte entry per image, so at 22 for one
  // image and at 38 for two.
  std::uint32_t offset = 6 + 16 * images.size();
  for (const auto& [size, bpp, png] : images) {
    // The field is one byte wide, and the format writes 256 as 0.
    const std::uint8_t dim = size == 256 ? 0 : static_cast<std::uint8_t>(size);
    const std::uint32_t len = png.size();
    const std::uint8_t entry[16] = {dim,
                                    dim,
                                    0,
                                    0,
                                    1,
                                    0,
                                    static_cast<std::uint8_t>(bpp),
                                    0,
                                    static_cast<std::uint8_t>(len),
                                    static_cast<std::uint8_t>(len >> 8),
                                    static_cast<std::uint8_t>(len >> 16),
                                    static_cast<std::uint8_t>(len >> 24),
                                    static_cast<std::uint8_t>(offset),
                                    static_cast<std::uint8_t>(offset >> 8),
                                    static_cast<std::uint8_t>(offset >> 16),
                                    static_cast<std::uint8_t>(offset >> 24)};
    out.insert(out.end(), entry, entry + 16);
    offset += len;
  }
  // The data must follow in the order of the entries, because the offsets above were added up in
  // that order.
  for (const auto& [size, bpp, png] : images) out.insert(out.end(), png.begin(), png.end());
  return out;
}

// A path prefix; the tests append the size and extension, such as 16.png.
const std::string hicolor = std::string(VEXA_SOURCE_DIR) + "/assets/hicolor/vexaicon-";

TEST(Icon, ProgramIconFileDecodesItsLargestImage) {
  const auto icon = decode_ico(read(std::string(VEXA_SOURCE_DIR) + "/assets/vexaicon.ico"));
  ASSERT_TRUE(icon) << icon.error();
  EXPECT_EQ(icon->width, 256u);
  EXPECT_EQ(icon->height, 256u);
  ASSERT_EQ(icon->rgba.size(), 256u * 256u * 4u);
  // The corner lies outside the rounded square: transparent.
  EXPECT_EQ(icon->rgba[3], 0);
}

TEST(Icon, MostBitsPerPixelWinsBeforeMostPixels) {
  const auto small = read(hicolor + "16.png");
  const auto large = read(hicolor + "256.png");
  // The large image comes first and has more pixels, yet loses with 24 bits against 32. In the
  // second file the bits are equal, so the pixel count decides although the small image comes
  // first.
  const auto icon = decode_ico(make_ico({{256, 24, large}, {16, 32, small}}));
  ASSERT_TRUE(icon) << icon.error();
  EXPECT_EQ(icon->width, 16u);
  const auto same_bpp = decode_ico(make_ico({{16, 32, small}, {256, 32, large}}));
  ASSERT_TRUE(same_bpp);
  EXPECT_EQ(same_bpp->width, 256u);
}

TEST(Icon, MalformedFilesAreErrors) {
  EXPECT_FALSE(decode_ico(std::vector<std::uint8_t>{}));
  EXPECT_FALSE(decode_ico(std::vector<std::uint8_t>{0, 0, 2, 0, 1, 0}));  // cursor type
  EXPECT_FALSE(decode_ico(std::vector<std::uint8_t>{0, 0, 1, 0, 1, 0}));  // directory missing
  auto outside = make_ico({{16, 32, read(hicolor + "16.png")}});
  // The entry still states the full length, so its data now runs 10 bytes past the end of the
  // file.
  outside.resize(outside.size() - 10);
  EXPECT_FALSE(decode_ico(outside));
  EXPECT_FALSE(decode_ico(make_ico({{16, 32, std::vector<std::uint8_t>(40, 7)}})));  // not a PNG
  auto broken_png = read(hicolor + "16.png");
  // Sixty bytes still include the 8-byte PNG signature, so a check of the signature alone would
  // not catch this one.
  broken_png.resize(60);
  EXPECT_FALSE(decode_ico(make_ico({{16, 32, broken_png}})));
}

TEST(Icon, MakeIconChecksSizeAndBuffer) {
  // Four bytes per pixel are required: 2 x 1 needs 8, and 2 x 2 needs 16, so 15 is refused below.
  EXPECT_TRUE(make_icon(2, 1, std::vector<std::uint8_t>(8)));
  EXPECT_FALSE(make_icon(0, 1, {}));
  EXPECT_FALSE(make_icon(1, 0, {}));
  EXPECT_FALSE(make_icon(2, 2, std::vector<std::uint8_t>(15)));
}

}  // namespace
}  // namespace vexa::platform
