/*
 * Pins the texts of libmpv errors, their wrapping in MpvCallError, and the rule for which client
 * API versions are accepted. The version check reports a refusal as a LibmpvError, so its wording
 * is tested in both places.
 */
#include <gtest/gtest.h>

#include "mpv/mpv_error.h"
#include "mpv/mpv_player.h"

namespace vexa {
namespace {

TEST(MpvError, Texts) {
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ((LibmpvError{LibmpvError::VersionMismatch{131074, 65637}}.text()),
            "VersionMismatch { linked: 131074, loaded: 65637 }");
  EXPECT_EQ(LibmpvError{LibmpvError::Null{}}.text(), "Null");
  EXPECT_EQ(LibmpvError{LibmpvError::Raw{-10}}.text(), "Raw(-10)");
  EXPECT_EQ(LibmpvError{LibmpvError::InvalidUtf8{}}.text(), "InvalidUtf8");

  MpvCallError library = MpvCallError::from_library(LibmpvError{LibmpvError::Raw{-10}});
  EXPECT_EQ(library.message, "mpv: Raw(-10)");
  // The original error is kept beside the text, whereas an error made from a message has none.
  ASSERT_TRUE(library.library.has_value());
  MpvCallError message = MpvCallError::from_message("file not found: /a.mp4");
  EXPECT_EQ(message.message, "file not found: /a.mp4");
  EXPECT_FALSE(message.library.has_value());
}

TEST(MpvError, OnlyClientApiMajorVersionTwoIsAccepted) {
  struct Case {
    unsigned long loaded;
    bool accepted;
  };
  // The major version is everything above the low 16 bits: 0x2FFFF is still 2, 0x10065 is 1, and
  // 0x120000 is 18 and must not pass as 2.
  const Case cases[] = {{0x20000, true},  {0x20002, true}, {0x2FFFF, true},  {0x10065, false},
                        {0x30000, false}, {0, false},      {0x120000, false}};
  for (const Case& c : cases) {
    auto verdict = check_client_api_version(c.loaded);
    EXPECT_EQ(verdict.has_value(), c.accepted) << c.loaded;
    if (!verdict) {
      EXPECT_EQ(verdict.error().text(), "VersionMismatch { linked: 131074, loaded: " + std::to_string(c.loaded) + " }");
    }
  }
}

}  // namespace
}  // namespace vexa
