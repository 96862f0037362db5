/*
 * Checks url_allowed with one pattern per grant: a star stands for any text, including none, the
 * rest must match to the end of the URL, and upper and lower case are distinct.
 */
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
      {"https://*", "https://", true}, {"https://*", "https://a/b?c", true}, {"https://*", "http://a", false},
      {"a*b*c", "axxbyyc", true},      {"a*b*c", "axxbyy", false},           {"*", "", true},
      {"mailto:*", "MAILTO:x", false},
  };
  for (const Case& c : cases) {
    const WindowCapability grant{.url_patterns = {c.pattern}};
    EXPECT_EQ(grant.url_allowed(c.url), c.allowed) << c.pattern << " " << c.url;
  }
}

}  // namespace
}  // namespace vexa::platform
