/*
 * Picks one image out of an ICO file and turns it into tightly packed RGBA. decode_ico checks the
 * header and directory, keeps the best entry, checks that its bytes lie inside the file and look
 * like a whole PNG, then hands them to decode_png. That runs them through gdk-pixbuf, adds alpha
 * where it is absent, drops the row padding and finishes in make_icon, which holds the rule on
 * buffer length. No state is kept between calls.
 */
#include "icon.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <iterator>
#include "detail/str_cat.h"
#include <memory>

namespace vexa::platform {
namespace {

// Little-endian: bytes 00 01 give 256. The caller must have checked that `at + 1` lies inside `b`.
std::uint16_t read_u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
std::uint32_t read_u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

struct IcoEntry {
  std::uint32_t pixels;
  std::uint16_t bpp;
  std::uint32_t size;
  std::uint32_t offset;
};

std::expected<Icon, std::string> decode_png(std::span<const std::uint8_t> png) {
  std::unique_ptr<GdkPixbufLoader, decltype(&g_object_unref)> loader(gdk_pixbuf_loader_new_with_type("png", nullptr),
                                                                     g_object_unref);
  if (!loader) return std::unexpected(std::string("PNG decoder unavailable"));
  GError* error = nullptr;
  bool ok = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &error);
  // Close runs even after a failed write, because a loader must be closed before its last
  // reference goes. It gets `error` only when the write succeeded, as a GError that is already set
  // must not be passed on again.
  ok = gdk_pixbuf_loader_close(loader.get(), ok ? &error : nullptr) && ok;
  if (!ok) {
    std::string text = error ? error->message : "PNG decoding failed";
    if (error) g_error_free(error);
    return std::unexpected("icon PNG: " + text);
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) return std::unexpected(std::string("icon PNG: no image"));
  // The loader owns its pixbuf, so the branch that keeps it takes a reference; both branches then
  // end in one unref.
  std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> rgba(gdk_pixbuf_get_has_alpha(pixbuf)
                                                                 ? GDK_PIXBUF(g_object_ref(pixbuf))
                                                                 : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0),
                                                             g_object_unref);
  const int width = gdk_pixbuf_get_width(rgba.get());
  const int height = gdk_pixbuf_get_height(rgba.get());
  const int stride = gdk_pixbuf_get_rowstride(rgba.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(rgba.get());
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(width) * height * 4);
  // Rows are padded to the row stride; copy only the pixels.
  for (int y = 0; y < height; ++y) out.insert(out.end(), pixels + y * stride, pixels + y * stride + width * 4);
  return make_icon(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(out));
}

}  // namespace

std::expected<Icon, std::string> make_icon(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba) {
  if (width == 0 || height == 0) return std::unexpected(std::string("icon size is zero"));
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits, and an empty buffer would
  // match.
  const std::uint64_t expected_len = static_cast<std::uint64_t>(width) * height * 4;
  if (rgba.size() != expected_len)
    return std::unexpected(detail::str_cat("icon buffer holds ", rgba.size(), " bytes, expected ", expected_len,
                                           " for ", width, "x", height, " RGBA"));
  return Icon{width, height, std::move(rgba)};
}

std::expected<Icon, std::string> decode_ico(std::span<const std::uint8_t> file) {
  if (file.size() < 6 || read_u16(file, 0) != 0 || read_u16(file, 2) != 1)
    return std::unexpected(std::string("not an ICO file"));
  const std::size_t count = read_u16(file, 4);
  if (count == 0) return std::unexpected(std::string("ICO file holds no image"));
  // Six header bytes, then 16 per entry: two images need at least 38 bytes.
  if (file.size() < 6 + count * 16) return std::unexpected(std::string("ICO directory is truncated"));
  IcoEntry best{};
  bool found = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + i * 16;
    // A stored 0 means 256 pixels.
    const std::uint32_t w = file[at] ? file[at] : 256;
    const std::uint32_t h = file[at + 1] ? file[at + 1] : 256;
    IcoEntry e{w * h, read_u16(file, at + 6), read_u32(file, at + 8), read_u32(file, at + 12)};
    // Depth outranks area: 48x48 at 32 bits beats 256x256 at 8. On a full tie the earlier entry
    // stays.
    if (!found || e.bpp > best.bpp || (e.bpp == best.bpp && e.pixels > best.pixels)) {
      best = e;
      found = true;
    }
  }
  // Summed in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and pass.
  if (static_cast<std::uint64_t>(best.offset) + best.size > file.size())
    return std::unexpected(std::string("ICO image lies outside the file"));
  auto image = file.subspan(best.offset, best.size);
  static constexpr std::uint8_t png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (image.size() < 8 || !std::equal(std::begin(png_signature), std::end(png_signature), image.begin()))
    return std::unexpected(std::string("ICO image is not a PNG"));
  // The PNG loader hands back a partial image for a cut-off stream; a whole
  // PNG ends with its IEND chunk.
  static constexpr std::uint8_t png_end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  // At least 20 bytes, so the 12-byte tail compared here cannot overlap the signature.
  if (image.size() < 8 + sizeof png_end ||
      !std::equal(std::begin(png_end), std::end(png_end), image.end() - sizeof png_end))
    return std::unexpected(std::string("ICO image PNG is truncated"));
  return decode_png(image);
}

}  // namespace vexa::platform
