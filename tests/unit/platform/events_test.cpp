/*
 * Checks which event names are accepted: letters and digits of any script plus the marks - / : and
 * _, with the empty name allowed.
 */
#include "detail/events.h"

#include <gtest/gtest.h>

namespace vexa::platform::detail {
namespace {

TEST(EventName, LettersDigitsAndFourMarksOfAnyScriptPass) {
  for (std::string_view name : {"mpv:time-pos", "overlay:screen-changed", "overlay:file-drop", "overlay:drag-hint",
                                "overlay:passthrough-changed", "", "a/b_c-9:Z", "通知:表示２", "ⅷ:٣"}) {
    EXPECT_TRUE(is_valid_event_name(name)) << name;
  }
  // A lone 0xff is not valid UTF-8, and an emoji is neither letter nor digit.
  for (std::string_view name :
       {"overlay:file drop", "overlay.file-drop", "a\nb", "a!", "\xff", "emoji\xf0\x9f\x98\x80"}) {
    EXPECT_FALSE(is_valid_event_name(name)) << name;
  }
}

}  // namespace
}  // namespace vexa::platform::detail
