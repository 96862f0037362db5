// The multi player as a user meets it, in the running application (the real
// embedded page, command bridge, overlay and libmpv tiles): the launcher's
// multi player button opens the overlay; a file dragged from another program
// onto the overlay becomes a playing tile (one that cannot be played is
// refused with the page's hint); the tile is moved, resized,
// expanded, collapsed and closed with the pointer; F8 switches the mode.
// Every step is checked on the page (its DOM) and on the native side (the
// tile's child surface beneath the page, the overlay's input shape).
#include "app_harness.h"
#include "drag_source.h"
#include "overlay_page.h"
#include "page_script.h"
#include "pointer.h"
#include "program_scenario.h"
#include "unplayable_media.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tile_stack.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vexa {
namespace {

using e2e::click_element;
using e2e::element_rect;
using e2e::has_class;
using e2e::mousemove;
using e2e::new_tile_rect;
using e2e::only_tile_rect;
using e2e::page_tiles;
using e2e::pointer_drag;
using e2e::Rect;
using e2e::tile_shows;
using e2e::xdotool;
using nlohmann::json;
using platform::App;
using platform::Window;
using test_support::DragSource;
using test_support::page_script;
using test_support::wait_until;
using test_support::XConnection;

constexpr auto kLong = test_support::kPatience;
constexpr int kControlBar = 36;
constexpr const char* kSurfaceClass = "VexaPlayerQZVChildSurface";

// Whether every child surface of the overlay lies beneath all its other
// children (the page's windows).
bool surfaces_beneath_page(const XConnection& x, ::Window overlay) {
  bool surface_seen = false;
  for (::Window w : x.children_top_first(overlay)) {
    if (x.has_class(w, kSurfaceClass))
      surface_seen = true;
    else if (surface_seen)
      return false;
  }
  return true;
}

std::string mode_name(Window page) {
  const json name = page_script(page,
                                "const l = document.querySelector('.mode-label');"
                                " return l ? l.firstChild.textContent.trim() : null;");
  return name.is_string() ? name.get<std::string>() : "";
}

void scenario(App app) {
  XConnection x;
  ASSERT_TRUE(x.get());
  const int screen_w = DisplayWidth(x.get(), DefaultScreen(x.get()));
  const int screen_h = DisplayHeight(x.get(), DefaultScreen(x.get()));
  auto mapped = [&] { return x.mapped_windows_of(getpid()); };

  // The launcher's multi player button, clicked with the pointer.
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(test_support::wait_for_page(*launcher, kLong));
  const ::Window launcher_xid = launcher->native_handle().value_or(0);
  ASSERT_EQ(mapped(), std::vector<::Window>{launcher_xid});
  ASSERT_EQ(page_script(*launcher, "return document.querySelector('.modes .mode .mode__title').textContent;"),
            "多重プレイヤー");
  ASSERT_TRUE(click_element(*launcher, ".modes .mode"));

  // "main" covers the screen; the launcher is gone.
  std::optional<Window> main;
  ASSERT_TRUE(wait_until([&] { return !launcher->is_alive() && (main = app.get_window("main")).has_value(); }, kLong))
      << "the launcher did not give way to the overlay";
  const ::Window overlay = main->native_handle().value_or(0);
  ASSERT_NE(overlay, 0u);
  EXPECT_TRUE(wait_until(
      [&] {
        const XWindowAttributes a = x.attributes(overlay);
        return mapped() == std::vector<::Window>{overlay} && a.width == screen_w && a.height == screen_h &&
               x.root_position(overlay) == std::pair{0, 0};
      },
      kLong))
      << "the overlay does not cover the screen alone";
  ASSERT_TRUE(test_support::wait_for_page(*main, kLong));
  ASSERT_TRUE(wait_until([&] { return mode_name(*main) == "ムービーモード"; }, kLong));
  EXPECT_EQ(page_script(*main, "return document.querySelectorAll('.video-tile').length;"), 0);

  // A video file dragged from another program and dropped on the overlay.
  // What the drag brought is kept for the message when no tile comes of it.
  page_script(*main,
              "window.__seen = [];"
              "await window.__VEXA__.webview.onDragDropEvent((e) => window.__seen.push(['webview', e.payload]));"
              "await window.__VEXA__.listen('overlay:file-drop', (e) => window.__seen.push(['file-drop', e.payload]));"
              "await window.__VEXA__.listen('overlay:drag-hint', (e) => window.__seen.push(['hint', e.payload]));"
              "return null;");
  const int drop_x = 900, drop_y = 540;
  const Rect dropped = new_tile_rect(drop_x, drop_y, screen_w, screen_h);
  auto drop = [&](const std::string& path) {
    DragSource source(40, screen_h - 200, {test_support::file_uri(path)});
    return source.ready() && source.drop_at(drop_x, drop_y);
  };

  // Files that no tile can play: each drop ends in the page's failure hint
  // with the refusal's text, and leaves no tile and no surface behind.
  std::string dir = ::testing::TempDir() + "vexa-e2e-drops-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir.data()));
  page_script(*main,
              "window.__hints = []; new MutationObserver(() => {"
              " const h = document.querySelector('.drop-hint'); const t = h ? h.textContent : null;"
              " if (t && window.__hints[window.__hints.length - 1] !== t) window.__hints.push(t);"
              "}).observe(document.body, { subtree: true, childList: true, characterData: true }); return null;");
  for (const auto& file : test_support::make_unplayable_files(dir, VEXA_FIXTURES_DIR)) {
    SCOPED_TRACE(file.kind);
    ASSERT_TRUE(drop(file.path));
    const std::string want = "動画の追加に失敗: mpv: " + file.error;
    json hints;
    EXPECT_TRUE(wait_until(
        [&] {
          hints = page_script(*main, "return window.__hints;");
          return std::any_of(hints.begin(), hints.end(), [&](const json& h) {
            return h.is_string() && (file.prefix_only ? h.get<std::string>().starts_with(want) : h == want);
          });
        },
        kLong))
        << hints;
    EXPECT_EQ(page_script(*main, "return document.querySelectorAll('.video-tile').length;"), 0);
    EXPECT_TRUE(e2e::tile_surfaces(x, overlay).empty());
  }

  // A good file still plays afterwards, also under a name that ends in white space.
  const std::string spaced = dir + "/clip.mp4 ";
  std::filesystem::copy_file(std::string(VEXA_FIXTURES_DIR) + "/video_audio.mp4", spaced);
  ASSERT_TRUE(drop(spaced));
  ASSERT_TRUE(tile_shows(*main, x, overlay, dropped)) << page_script(*main, "return window.__seen;");
  EXPECT_TRUE(surfaces_beneath_page(x, overlay));
  {
    const json tile = page_tiles(*main)[0];
    EXPECT_TRUE(has_class(tile, "active")) << tile;
    EXPECT_EQ(tile["barShown"], true) << tile;
    EXPECT_EQ(tile["play"], "⏸") << tile;
    // It plays: the control bar's time moves on with the tile status events.
    EXPECT_TRUE(wait_until([&] { return page_tiles(*main)[0]["time"] != tile["time"]; }, kLong)) << tile;
  }

  // Moving: the frame dragged by its picture.
  const Rect moved{dropped.x - 300, dropped.y - 200, dropped.width, dropped.height};
  ASSERT_TRUE(pointer_drag(dropped.x + dropped.width / 2, dropped.y + dropped.height / 2, moved.x + moved.width / 2,
                           moved.y + moved.height / 2));
  EXPECT_TRUE(tile_shows(*main, x, overlay, moved));

  // Resizing: the bottom right corner handle, pressed at its centre, where
  // the control bar reaches under it: the handle is drawn whole there, its
  // near-white disc over the bar's dark band.
  const Rect resized{moved.x, moved.y, moved.width + 100, moved.height + 80};
  {
    auto corner = element_rect(*main, ".video-tile .corner-br");
    ASSERT_TRUE(corner);
    const int hx = corner->x + corner->width / 2, hy = corner->y + corner->height / 2;
    ASSERT_GT(hy, moved.y + moved.height - kControlBar) << "the handle's centre is not over the bar";
    EXPECT_TRUE(wait_until(
        [&] {
          const unsigned long rgb = x.grab(DefaultRootWindow(x.get()), hx, hy, 1, 1).at(0, 0);
          return ((rgb >> 16) & 0xff) > 0xc0 && ((rgb >> 8) & 0xff) > 0xc0 && (rgb & 0xff) > 0xc0;
        },
        kLong))
        << "the bar is drawn over the handle's centre";
    ASSERT_EQ(page_script(*main, "return document.elementFromPoint(" + std::to_string(hx) + ", " + std::to_string(hy) +
                                     ")?.classList.contains('corner-br') ?? false;"),
              true);
    ASSERT_TRUE(pointer_drag(hx, hy, hx + 100, hy + 80));
  }
  EXPECT_TRUE(tile_shows(*main, x, overlay, resized));

  // A double click on the picture fills the screen; another one brings the
  // tile back where it was.
  const int cx = resized.x + resized.width / 2, cy = resized.y + resized.height / 2;
  ASSERT_TRUE(test_support::double_click(cx, cy));
  EXPECT_TRUE(tile_shows(*main, x, overlay, {0, 0, screen_w, screen_h}));
  EXPECT_TRUE(has_class(page_tiles(*main)[0], "expanded"));
  ASSERT_TRUE(test_support::double_click(cx, cy));
  EXPECT_TRUE(tile_shows(*main, x, overlay, resized));
  EXPECT_FALSE(has_class(page_tiles(*main)[0], "expanded"));

  // The tile's close button: the frame and the surface go. The surface is
  // watched among the overlay's children, not asked about once it may be gone.
  const std::vector<::Window> surface = e2e::tile_surfaces(x, overlay);
  ASSERT_EQ(surface.size(), 1u);
  ASSERT_TRUE(click_element(*main, ".video-tile .tile-close"));
  EXPECT_TRUE(wait_until(
      [&] {
        const auto children = x.children_top_first(overlay);
        return page_script(*main, "return document.querySelectorAll('.video-tile').length;") == 0 &&
               std::find(children.begin(), children.end(), surface[0]) == children.end();
      },
      kLong))
      << page_tiles(*main);

  // F8 switches to click-through, where the overlay lets the pointer through,
  // and back to movie mode, where it takes the pointer again.
  ASSERT_TRUE(xdotool(mousemove(screen_w / 2, screen_h / 2)));
  EXPECT_GT(x.input_rectangles(overlay), 0);
  ASSERT_TRUE(xdotool("key F8"));
  EXPECT_TRUE(wait_until([&] { return mode_name(*main) == "エクスプローラーモード"; }, kLong)) << mode_name(*main);
  EXPECT_TRUE(wait_until([&] { return x.input_rectangles(overlay) == 0; }, kLong));
  ASSERT_TRUE(xdotool("key F8"));
  EXPECT_TRUE(wait_until([&] { return mode_name(*main) == "ムービーモード"; }, kLong)) << mode_name(*main);
  EXPECT_TRUE(wait_until([&] { return x.input_rectangles(overlay) > 0; }, kLong));
  std::filesystem::remove_all(dir);
}

TEST(OverlayEndToEnd, LauncherOpensTheOverlayAndADroppedFileBecomesATileThatTheUserHandles) {
  e2e::run_program_scenario(scenario);
}

}  // namespace
}  // namespace vexa
