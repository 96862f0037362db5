/*
 * Runs normalize_media_path() against real files, because its answers depend on what exists on
 * disk: links are resolved, and failures carry the system's error text. The fixture builds a fresh
 * directory per test, and the table mixes plain paths, file URLs, percent escapes and odd names
 * with the expected path or message. A last test checks media_path_candidates(), which needs no
 * files.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "media_path.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;

// A private directory of real files, links and folders for one test.
class MediaPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() replaces the six X characters in place, so it needs a writable string and not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "vexa-media-path-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    char resolved[PATH_MAX];
    // Results come back with links resolved, so the base must be resolved as well. If the
    // temporary directory were itself reached through a link, each expected path built on the raw
    // name would differ.
    ASSERT_NE(::realpath(pattern.c_str(), resolved), nullptr);
    base_ = resolved;
    // Trailing white space, a newline, a backslash and a lone 0xE9 byte are all legal in Linux
    // file names. The files must exist under these exact bytes for the success cases to resolve.
    for (const char* name : {"clip.mp4", "My Clip.mp4", "\xE3\x81\x82.mp4", "100%zz.mp4",
                             "\xE3\x82\xB9\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB9 \xE5\x85\xA5\xE3\x82\x8A \xC3\xA9.mp4",
                             "back\\slash.mp4", "trail.mp4 ", "line.mp4\n", "caf\xE9 %.mp4"}) {
      std::ofstream(base_ + "/" + name) << "x";
    }
    fs::create_directory(base_ + "/sub");
    fs::create_directory(base_ + "/50%\xE3\x82\xAA\xE3\x83\x95");
    fs::create_symlink(base_ + "/clip.mp4", base_ + "/link.mp4");
    // A relative target is looked up from the link's own directory, so `sub` has to exist for the
    // `..` step to work.
    fs::create_symlink("sub/../clip.mp4", base_ + "/relative-link.mp4");
    // The target is never created, so the link exists but can't be resolved.
    fs::create_symlink(base_ + "/gone.mp4", base_ + "/dangling.mp4");
  }
  // remove_all() deletes the links themselves and does not follow them.
  void TearDown() override { fs::remove_all(base_); }

  std::string base_;
};

struct Case {
  std::string input;
  std::string expected;  // the path, or the error text
  bool ok;
};

TEST_F(MediaPathTest, NormalisesOrExplains) {
  const std::string& b = base_;
  const std::string missing = ": No such file or directory (os error 2)";
  // At 5001 bytes the path is over the Linux limit of 4096, so it fails for its length before
  // existence matters.
  const std::string long_path = "/" + std::string(5000, 'a');
  const Case cases[] = {
      {"", "empty path", false},
      {" \t\r\n ", "empty path", false},
      {"\xE3\x80\x80\xC2\xA0", "empty path", false},
      {"%20", "relative path not supported: ", false},  // blank only once decoded
      {"  " + b + "/clip.mp4 \n", b + "/clip.mp4", true},
      {"\xE3\x80\x80" + b + "/clip.mp4\xE2\x80\xA8", b + "/clip.mp4", true},
      {b + "/trail.mp4 ", b + "/trail.mp4 ", true},  // white space that is part of the name
      {b + "/line.mp4\n", b + "/line.mp4\n", true},
      {b + "/trail.mp4", "cannot access " + b + "/trail.mp4" + missing, false},
      {"file://" + b + "/My%20Clip.mp4", b + "/My Clip.mp4", true},
      {"file://localhost" + b + "/My%20Clip.mp4", b + "/My Clip.mp4", true},
      {"file://" + b + "/missing%20one.mp4", "cannot access " + b + "/missing one.mp4" + missing, false},
      {b + "/%E3%81%82.mp4", b + "/\xE3\x81\x82.mp4", true},
      {b + "/x%FF.mp4", "cannot access " + b + "/x\xEF\xBF\xBD.mp4" + missing, false},
      {b + "/x\xFF.mp4", "cannot access " + b + "/x\xEF\xBF\xBD.mp4" + missing, false},
      {"file://" + b + "/caf%E9%20%25.mp4", b + "/caf\xE9 %.mp4", true},  // a name's bytes, not UTF-8
      {b + "/caf\xE9 %.mp4", b + "/caf\xE9 %.mp4", true},
      {b + "/a%41%+Ab.mp4", "cannot access " + b + "/aA\nb.mp4" + missing, false},
      {b + "/100%zz%2Emp4", b + "/100%zz.mp4", true},
      {b + "/50%\xE3\x82\xAA\xE3\x83\x95/", b + "/50%\xE3\x82\xAA\xE3\x83\x95", true},
      {b + "/sub", b + "/sub", true},
      {b + "/sub/../clip.mp4", b + "/clip.mp4", true},
      {b + "/link.mp4", b + "/clip.mp4", true},
      {b + "/relative-link.mp4", b + "/clip.mp4", true},
      {b + "/dangling.mp4", "cannot access " + b + "/dangling.mp4" + missing, false},
      {b + "/\xE3\x82\xB9\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB9 \xE5\x85\xA5\xE3\x82\x8A \xC3\xA9.mp4",
       b + "/\xE3\x82\xB9\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB9 \xE5\x85\xA5\xE3\x82\x8A \xC3\xA9.mp4", true},
      {b + "/back\\slash.mp4", b + "/back\\slash.mp4", true},
      {b + "/clip.mp4/inner", "cannot access " + b + "/clip.mp4/inner: Not a directory (os error 20)", false},
      {"videos/a.mp4", "relative path not supported: videos/a.mp4", false},
      {"C:\\Videos\\clip.mp4", "relative path not supported: C:\\Videos\\clip.mp4", false},
      {"file://server/share/a.mp4", "relative path not supported: server/share/a.mp4", false},
      {std::string("/tm\0p/a.mp4", 11),
       "cannot access " + std::string("/tm\0p/a.mp4", 11) + ": Invalid argument (os error 22)", false},
      {b + "/a%00b", "cannot access " + b + std::string("/a\0b", 4) + ": Invalid argument (os error 22)", false},
      {long_path, "cannot access " + long_path + ": File name too long (os error 36)", false},
  };
  for (const Case& c : cases) {
    auto result = normalize_media_path(c.input);
    // Has to be fatal: the next line reads the value or the error according to c.ok, and reading
    // the wrong one would be undefined.
    ASSERT_EQ(result.has_value(), c.ok) << c.input << " -> " << (result ? *result : result.error());
    EXPECT_EQ(c.ok ? *result : result.error(), c.expected) << c.input;
  }
}

TEST(MediaPathCandidates, ThePathItselfOnly) {
  EXPECT_EQ(media_path_candidates("/home/a/My Clip.mp4"), std::vector<std::string>{"/home/a/My Clip.mp4"});
  // The backslash is an ordinary name character here, so no second spelling with a slash is
  // offered.
  EXPECT_EQ(media_path_candidates("/a\\b.mp4"), std::vector<std::string>{"/a\\b.mp4"});
  // An empty path yields an empty list, not a list holding an empty string.
  EXPECT_TRUE(media_path_candidates("").empty());
}

}  // namespace
}  // namespace vexa
