#include "page_on_screen.h"

#include "page_script.h"
#include "page_snapshot.h"
#include "wait_until.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace vexa::e2e {
namespace {

using nlohmann::json;
using test_support::PageImage;
using test_support::Pixels;

// Software and accelerated rendering draw glyph edges and gradients apart,
// so the screen is compared with the page in small blocks of pixels: a part
// of the page that is missing changes whole blocks, antialiasing does not.
constexpr int kBlock = 6;
constexpr int kChannelTolerance = 20;  // on a block's mean
constexpr double kPageShare = 0.99;    // of the whole page's compared blocks
constexpr double kRegionShare = 0.95;  // of each element's
// Over a native picture, the page's pixel alone is seen only where it is opaque.
constexpr unsigned kOpaqueAlpha = 240;

int channel(unsigned long v, int shift) { return static_cast<int>((v >> shift) & 0xFF); }

// The screen pixel the page's premultiplied pixel `p` gives over `under`.
unsigned long over(std::uint32_t p, unsigned long under) {
  const int a = channel(p, 24);
  unsigned long out = 0;
  for (int shift : {16, 8, 0}) {
    const int v = channel(p, shift) + (255 - a) * channel(under, shift) / 255;
    out |= static_cast<unsigned long>(std::min(v, 255)) << shift;
  }
  return out;
}

bool inside(const Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; }

// Per block of the page, row by row: 0 not compared, 1 matches, 2 differs.
struct Verdicts {
  int columns = 0;
  std::vector<unsigned char> blocks;
};

Verdicts verdicts(const Pixels& screen, const PageImage& page, int ox, int oy, const PageCheck& check,
                  unsigned long under) {
  Verdicts out;
  out.columns = page.width / kBlock;
  const int rows = page.height / kBlock;
  out.blocks.assign(static_cast<std::size_t>(out.columns) * rows, 0);
  for (int by = 0; by < rows; ++by)
    for (int bx = 0; bx < out.columns; ++bx) {
      long seen[3] = {0, 0, 0}, want[3] = {0, 0, 0};
      int compared = 0;
      for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
        for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
          const int sx = ox + x, sy = oy + y;
          if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) continue;
          const std::uint32_t p = page.at(x, y);
          const bool covered =
              std::any_of(check.beneath.begin(), check.beneath.end(), [&](const Rect& r) { return inside(r, x, y); });
          if (covered && static_cast<unsigned>(channel(p, 24)) < kOpaqueAlpha) continue;
          const unsigned long expected = over(p, under), got = screen.at(sx, sy);
          for (int c = 0; c < 3; ++c) {
            seen[c] += channel(got, 16 - 8 * c);
            want[c] += channel(expected, 16 - 8 * c);
          }
          ++compared;
        }
      if (compared * 2 < kBlock * kBlock) continue;
      bool near = true;
      for (int c = 0; c < 3; ++c) near = near && std::abs(seen[c] - want[c]) <= kChannelTolerance * compared;
      out.blocks[static_cast<std::size_t>(by) * out.columns + bx] = near ? 1 : 2;
    }
  return out;
}

// The share of the compared blocks whose centre lies in `r` that match.
double share(const Verdicts& v, const Rect& r, int* compared) {
  int seen = 0, good = 0;
  const int rows = v.columns ? static_cast<int>(v.blocks.size()) / v.columns : 0;
  for (int by = 0; by < rows; ++by)
    for (int bx = 0; bx < v.columns; ++bx) {
      if (!inside(r, bx * kBlock + kBlock / 2, by * kBlock + kBlock / 2)) continue;
      const unsigned char c = v.blocks[static_cast<std::size_t>(by) * v.columns + bx];
      seen += c != 0;
      good += c == 1;
    }
  if (compared) *compared = seen;
  return seen ? static_cast<double>(good) / seen : 1.0;
}

std::vector<Rect> rects_of(const json& list) {
  std::vector<Rect> out;
  if (!list.is_array()) return out;
  for (const json& r : list) out.push_back({r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()});
  return out;
}

// A picture in the test's temporary folder (PPM).
std::string keep_picture(const Pixels& screen, const char* what) {
  static int count = 0;
  const std::string path = ::testing::TempDir() + "page-on-screen-" + std::to_string(getpid()) + "-" +
                           std::to_string(++count) + "-" + what + ".ppm";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fprintf(f, "P6\n%d %d\n255\n", screen.width, screen.height);
    for (unsigned long v : screen.values) {
      const unsigned char rgb[3] = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v)};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }
  return path;
}

}  // namespace

void set_solid_wallpaper(const test_support::XConnection& x, unsigned long rgb) {
  Display* d = x.get();
  const ::Window root = DefaultRootWindow(d);
  const Pixmap pixmap = XCreatePixmap(d, root, 1, 1, DefaultDepth(d, DefaultScreen(d)));
  GC gc = XCreateGC(d, pixmap, 0, nullptr);
  XSetForeground(d, gc, rgb);
  XFillRectangle(d, pixmap, gc, 0, 0, 1, 1);
  XFreeGC(d, gc);
  for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
    const unsigned long id = pixmap;
    XChangeProperty(d, root, XInternAtom(d, name, False), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&id), 1);
  }
  XSetWindowBackgroundPixmap(d, root, pixmap);
  XClearWindow(d, root);
  XSync(d, False);
}

bool compositing_manager_running(const test_support::XConnection& x) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(x.get()));
  return XGetSelectionOwner(x.get(), XInternAtom(x.get(), name.c_str(), False)) != 0;
}

namespace {

// One comparison of the screen with the page as WebKit renders it now.
// `keep_pictures`: a failure leaves the screen's and the page's pictures.
::testing::AssertionResult compare_once(platform::Window window, const test_support::XConnection& x,
                                        const PageCheck& check, bool keep_pictures) {
  const auto origin = window.inner_position();
  if (!origin) return ::testing::AssertionFailure() << "no window position: " << origin.error();
  const json drawn =
      test_support::page_script(window, "return " + json(check.selectors).dump() +
                                            ".map((s) => [...document.querySelectorAll(s)]"
                                            ".map((e) => e.getBoundingClientRect())"
                                            ".filter((b) => b.width > 0 && b.height > 0)"
                                            ".map((b) => [b.x, b.y, b.width, b.height].map(Math.round)));");
  if (!drawn.is_array()) return ::testing::AssertionFailure() << "page script: " << drawn;
  Display* d = x.get();
  const unsigned long under = compositing_manager_running(x) ? check.wallpaper : 0;
  const auto page = test_support::page_snapshot(window);
  if (!page) return ::testing::AssertionFailure() << "WebKit gave no picture of the page";
  const Pixels screen =
      x.grab(DefaultRootWindow(d), 0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
  if (screen.values.empty()) return ::testing::AssertionFailure() << "no screen grab";

  const auto seen = verdicts(screen, *page, origin->x, origin->y, check, under);
  std::ostringstream failed;
  auto check_region = [&](const std::string& what, const Rect& r, double want) {
    int compared = 0;
    const double got = share(seen, r, &compared);
    if (got < want)
      failed << "\n  " << what << ": " << static_cast<int>(100 * got) << " % of " << compared << " blocks of " << kBlock
             << " x " << kBlock << " px as the page draws them";
  };
  check_region("the whole page", {0, 0, page->width, page->height}, kPageShare);
  for (std::size_t i = 0; i < check.selectors.size(); ++i) {
    const auto found = rects_of(drawn[i]);
    if (found.empty()) return ::testing::AssertionFailure() << "the page has no " << check.selectors[i];
    for (std::size_t k = 0; k < found.size(); ++k) {
      std::ostringstream name;
      name << check.selectors[i] << " #" << k << " at " << found[k];
      check_region(name.str(), found[k], kRegionShare);
    }
  }
  if (failed.str().empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure()
                 << "not on screen as drawn (" << (under ? "composited" : "no compositing manager")
                 << "):" << failed.str();
  if (!keep_pictures) return failure;

  Pixels expected = screen;  // the page where it lies, over what the comparison takes beneath it
  for (int y = 0; y < page->height; ++y)
    for (int x0 = 0; x0 < page->width; ++x0) {
      const int sx = origin->x + x0, sy = origin->y + y;
      if (sx >= 0 && sy >= 0 && sx < expected.width && sy < expected.height)
        expected.values[static_cast<std::size_t>(sy) * expected.width + sx] = over(page->at(x0, y), under);
    }
  return failure << "\n  screen: " << keep_picture(screen, "screen") << "\n  page: " << keep_picture(expected, "page");
}

}  // namespace

::testing::AssertionResult page_on_screen(platform::Window window, const test_support::XConnection& x,
                                          const PageCheck& check) {
  // The screen follows the page a frame or more behind, and a picture that
  // loads or fades in shows a moment after the page has it: the screen has
  // to catch up with the page, not match it at one instant. A part that
  // never reaches the screen fails every look.
  if (test_support::wait_until([&] { return static_cast<bool>(compare_once(window, x, check, false)); },
                               test_support::kPatience))
    return ::testing::AssertionSuccess();
  return compare_once(window, x, check, true);
}

}  // namespace vexa::e2e
