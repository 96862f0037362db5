/*
 * Compares the whole option string, so order and separators count as much as values.
 */
#include "solo/solo_options.h"

#include <gtest/gtest.h>

TEST(SoloScriptOptions, EmergencySwitchFirstThenTheControllerStyleWithoutIdleScreen) {
  // The part both switch states share; ${filename} must come through literally, unexpanded.
  const std::string rest =
      ",osc-layout=bottombar,osc-seekbarstyle=bar,osc-hidetimeout=1200,osc-windowcontrols=no,"
      "osc-title=${filename},osc-timecode_color=#FF69B4,osc-held_element_color=#FF1493,"
      "osc-time_pos_color=#FF85C1,osc-idlescreen=no";
  EXPECT_EQ(vexa::solo_script_options(true), "vexa-emergency=yes" + rest);
  EXPECT_EQ(vexa::solo_script_options(false), "vexa-emergency=no" + rest);
}
