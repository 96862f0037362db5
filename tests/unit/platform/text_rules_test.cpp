#include "platform/event_name.h"
#include "platform/uri_list.h"
#include "platform/window_capability.h"

#include <gtest/gtest.h>

namespace vexa::platform {
namespace {

TEST(UriList, LocalFilesInOrderWithEscapesDecoded) {
  const std::string list =
      "# a comment\r\nfile:///home/u/a.mp4\r\nhttps://example.com/b.mp4\r\n"
      "file:///home/u/%E3%82%B9%E3%83%9A%E3%83%BC%E3%82%B9%20%E5%85%A5%E3%82%8A%20%C3%A9.mp4\r\n"
      "file://localhost/tmp/c.mkv\r\n\r\nnot a uri\n";
  const std::vector<std::string> expected = {"/home/u/a.mp4", "/home/u/スペース 入り é.mp4", "/tmp/c.mkv"};
  EXPECT_EQ(uri_list_to_paths(list), expected);
  EXPECT_TRUE(uri_list_to_paths("").empty());
}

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
  for (std::string_view name : {"overlay:file drop", "overlay.file-drop", "a\nb", "a!", "\xff",
                                "emoji\xf0\x9f\x98\x80"}) {
    EXPECT_FALSE(is_valid_event_name(name)) << name;
  }
}

}  // namespace
}  // namespace vexa::platform
