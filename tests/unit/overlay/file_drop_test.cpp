/*
 * Checks map_dropped_path against real files: which dropped texts come back as a plain path, which
 * as a file URL and which as nullopt. The fixture makes a fresh directory under /tmp for each test
 * and removes it afterwards, so expected strings are built from that directory and from the paths
 * touch() returns.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "overlay/file_drop.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;

class DroppedPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vexa-drop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string touch(const std::string& name) {
    const std::string path = dir + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file and its one byte
    // are on disk before the path is handed back.
    std::ofstream(path) << "x";
    return path;
  }
  std::string dir;
};

TEST_F(DroppedPath, AcceptsWhatNormalisesInCanonicalForm) {
  const std::string plain = touch("clip.mp4");
  const std::string spaced = touch("スペース 入り é.mp4");
  fs::create_directory(dir + "/sub");
  fs::create_symlink(plain, dir + "/link.mp4");

  EXPECT_EQ(map_dropped_path(plain), plain);
  EXPECT_EQ(map_dropped_path(spaced), spaced);
  EXPECT_EQ(map_dropped_path(dir + "/sub/../clip.mp4"), plain);
  EXPECT_EQ(map_dropped_path(dir + "/link.mp4"), plain);
  EXPECT_EQ(map_dropped_path("file://" + plain), plain);
  // The tile's creation refuses these with their text.
  EXPECT_EQ(map_dropped_path(dir + "/sub"), dir + "/sub");
  EXPECT_EQ(map_dropped_path("/dev/null"), "/dev/null");

  for (const std::string& refused :
       {dir + "/missing.mp4", std::string(""), std::string("   "), std::string("relative.mp4")}) {
    EXPECT_EQ(map_dropped_path(refused), std::nullopt) << refused;
  }
}

TEST_F(DroppedPath, OddBytesNeverCrashAndNeverPassAsAnotherFile) {
  // A name that is not UTF-8 travels to the page as its file URL, which
  // normalises back to the very bytes.
  const std::string raw = touch(std::string("bad\xff\xfe%.mp4"));
  const auto text = map_dropped_path(raw);
  ASSERT_TRUE(text);
  // The bytes 0xff and 0xfe become %FF and %FE, and the literal percent sign becomes %25, since a
  // bare one would read as the start of an escape.
  EXPECT_EQ(*text, "file://" + dir + "/bad%FF%FE%25.mp4");
  EXPECT_EQ(map_dropped_path(*text), *text);
  // The explicit length 8 keeps the zero byte and the b after it in the string; without it the
  // text would end at /tmp/a.
  for (std::string odd : {std::string("/tmp/%"), std::string("/tmp/%zz%%41"), std::string("\xc3"),
                          std::string("/tmp/a\0b", 8), std::string("file://"), std::string("file:///%00"),
                          dir + "/%2e%2e/" + fs::path(dir).filename().string() + "/clip.mp4"}) {
    EXPECT_EQ(map_dropped_path(odd), std::nullopt) << odd;
  }
}

}  // namespace
}  // namespace vexa
