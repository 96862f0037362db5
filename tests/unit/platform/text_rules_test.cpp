/*
 * Tests two text rules: which URLs a window's patterns allow, and which event names are valid.
 * Both run through tables of accepted and refused texts and print the failing entry.
 */
#include "platform/event_name.h"
#include "platform/window_capability.h"

#include <gtest/gtest.h>

namespace vexa::platform {
namespace {

TEST(UrlPatterns, StarMatchesAnyText) {
  struct Case {
    const char *pattern, *url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://*", "https://", true},     {"https://*", "https://a/b?c", true}, {"https://*", "http://a", false},
      {"a*b*c", "axxbyyc", true},          {"a*b*c", "axxbyy", false},           {"*", "", true},
      {"mailto:*", "MAILTO:x", false},
  };
  for (const Case &c : cases) {
    const WindowCapability grant{.url_patterns = {c.pattern}};
    EXPECT_EQ(grant.url_allowed(c.url), c.allowed) << c.pattern << " " << c.url;
  }
}

TEST(EventName, LettersDigitsAndFourMarksOfAnyScriptPass) {
  for (std::string_view name : {"mpv:time-pos", "overlay:screen-changed", "overlay:file-drop", "overlay:drag-hint",
                                "overlay:passthrough-changed", "", "a/b_c-9:Z", "通知:表示２", "ⅷ:٣"}) {
    EXPECT_TRUE(is_valid_event_name(name)) << name;
  }
  // A space, a dot, a line break and an exclamation mark are refused, as are invalid UTF-8 and an
  // emoji.
  for (std::string_view name : {"overlay:file drop", "overlay.file-drop", "a\nb", "a!", "\xff",
                                "emoji\xf0\x9f\x98\x80"}) {
    EXPECT_FALSE(is_valid_event_name(name)) << name;
  }
}

}  // namespace
}  // namespace vexa::platform
