/*
 * Pins down what the program hands to its window platform: which page operations and URLs are
 * granted, how the two windows are defined, and which icon and start page the context carries. The
 * tests read the built-in definitions directly, and the last one also builds a whole context from
 * the real asset bundle.
 */
#include "embedded_context.h"
#include "version.h"
#include "embedded_icon.h"
#include "platform/icon.h"

#include <gtest/gtest.h>

namespace vexa::config {
namespace {

TEST(AppContext, GrantCoversThePageOperationsForBothWindowsOnly) {
  const platform::WindowCapability grant = window_capability();
  for (const char* label : {"launcher", "main"}) {
    for (const char* op :
         {"plugin:event|listen", "plugin:event|unlisten", "plugin:window|set_focus", "plugin:window|close",
          "plugin:window|start_dragging", "plugin:window|internal_toggle_maximize", "plugin:opener|open_url"})
      EXPECT_TRUE(grant.allows(label, op)) << label << " " << op;
    // Neighbours of the granted operations, such as open_path beside open_url, must stay refused
    // for the same windows.
    for (const char* op :
         {"plugin:window|set_title", "plugin:window|maximize", "plugin:window|show", "plugin:window|scale_factor",
          "plugin:window|set_size", "plugin:opener|open_path", "tile_move"})
      EXPECT_FALSE(grant.allows(label, op)) << label << " " << op;
  }
  // Labels are compared with case, so "Main" gets nothing although "main" is granted.
  EXPECT_FALSE(grant.allows("Main", "plugin:window|set_focus"));
  EXPECT_FALSE(grant.allows("other", "plugin:window|set_focus"));
  for (const char* url : {"https://example.com/x", "http://a", "mailto:a@b", "tel:+100"})
    EXPECT_TRUE(grant.url_allowed(url)) << url;
  // "HTTPS//x" has no colon and so no scheme, even though it begins like an allowed one.
  for (const char* url : {"file:///etc/passwd", "ftp://a", "/etc/passwd", "javascript:alert(1)", "HTTPS//x"})
    EXPECT_FALSE(grant.url_allowed(url)) << url;
}

TEST(AppContext, WindowDefinitionsLauncherThenMain) {
  const auto defs = window_definitions();
  // Stops here on a wrong count, since the indexing below needs both entries.
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0].label, "launcher");
  EXPECT_TRUE(defs[0].create);
  EXPECT_EQ(defs[0].width, 520);
  EXPECT_EQ(defs[0].height, 700);
  EXPECT_TRUE(defs[0].center);
  EXPECT_FALSE(defs[0].resizable);
  EXPECT_FALSE(defs[0].decorations);
  EXPECT_EQ(defs[1].label, "main");
  EXPECT_FALSE(defs[1].create);
  EXPECT_EQ(defs[1].width, 800);
  EXPECT_EQ(defs[1].height, 600);
  EXPECT_TRUE(defs[1].transparent);
  EXPECT_FALSE(defs[1].visible);
  EXPECT_FALSE(defs[1].decorations);
  EXPECT_EQ(app_identity().version, program_version);
}

TEST(AppContext, EmbeddedIconDecodesToItsLargestImage) {
  const auto icon = platform::decode_ico(embedded_icon_file());
  ASSERT_TRUE(icon) << icon.error();
  EXPECT_EQ(icon->width, 256u);
  EXPECT_EQ(icon->height, 256u);
  // Four bytes per pixel: 256 * 256 * 4 = 262144.
  EXPECT_EQ(icon->rgba.size(), 256u * 256u * 4u);
  const auto context = generate_app_context(make_asset_bundle());
  // The context's default icon is a smaller image than the one decoded above: 16 pixels wide, with
  // 1024 bytes for 16 * 16 * 4.
  EXPECT_EQ(context.default_icon.width, 16u);
  EXPECT_EQ(context.default_icon.rgba.size(), 1024u);
  ASSERT_TRUE(context.assets("/"));
  EXPECT_EQ(context.assets("/")->content_type, "text/html");
}

}  // namespace
}  // namespace vexa::config
