/*
 * Checks how a command line is turned into a solo-mode record or into none. Each row is passed to
 * `choose_solo_mode`; where a record is expected, its path and emergency-stop flag are compared as
 * well. The table covers near-miss spellings, argument order, repeats and file names that are not
 * valid UTF-8.
 */
#include "app/main_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vexa {
namespace {

struct ModeCase {
  const char* name;
  std::vector<std::string> args;  // program path first
  // Whether a record is expected; the two fields below are not compared when it is false.
  bool solo;
  std::optional<std::string> path;
  bool emergency_stop;
};

TEST(ModeChoice, TableOfCommandLines) {
  const std::string p = "/usr/bin/vexaplayerqzv";
  // The switch is matched exactly, so in the near-miss row "--SOLO" is an ordinary argument and
  // becomes the path. The six order rows are the permutations of the same three arguments and
  // expect one result. With two paths the first wins, and an empty string counts as a path, so it
  // wins over the "/v/a.mp4" after it.
  const std::vector<ModeCase> cases = {
      {"no arguments", {p}, false, std::nullopt, false},
      {"flag and path without --solo", {p, "--emergency-stop", "/v/a.mp4"}, false, std::nullopt, false},
      {"wrong case", {p, "--Solo"}, false, std::nullopt, false},
      {"with a value", {p, "--solo=1"}, false, std::nullopt, false},
      {"leading blank", {p, " --solo"}, false, std::nullopt, false},
      {"trailing blank", {p, "--solo "}, false, std::nullopt, false},
      {"near miss plus the switch", {p, "--SOLO", "--solo"}, true, "--SOLO", false},
      {"--solo alone", {p, "--solo"}, true, std::nullopt, false},
      {"order 1", {p, "--solo", "--emergency-stop", "/v/a.mp4"}, true, "/v/a.mp4", true},
      {"order 2", {p, "--solo", "/v/a.mp4", "--emergency-stop"}, true, "/v/a.mp4", true},
      {"order 3", {p, "--emergency-stop", "--solo", "/v/a.mp4"}, true, "/v/a.mp4", true},
      {"order 4", {p, "--emergency-stop", "/v/a.mp4", "--solo"}, true, "/v/a.mp4", true},
      {"order 5", {p, "/v/a.mp4", "--solo", "--emergency-stop"}, true, "/v/a.mp4", true},
      {"order 6", {p, "/v/a.mp4", "--emergency-stop", "--solo"}, true, "/v/a.mp4", true},
      {"two paths", {p, "--solo", "/v/first.mp4", "/v/second.mp4"}, true, "/v/first.mp4", false},
      {"repeated flags", {p, "--solo", "--solo", "--emergency-stop", "--emergency-stop"}, true, std::nullopt, true},
      {"flag with a value is a path", {p, "--solo", "--emergency-stop=1"}, true, "--emergency-stop=1", false},
      {"empty argument is a path", {p, "--solo", "", "/v/a.mp4"}, true, "", false},
      {"program path never the path", {"--solo"}, true, std::nullopt, false},
      // A Linux file name is bytes: the path must still name the file.
      {"invalid UTF-8 kept",
       {p, "--solo",
        "/v/a\xff"
        "b.mp4"},
       true,
       "/v/a\xff"
       "b.mp4",
       false},
      {"cut-off sequence kept", {p, "--solo", "/v/a\xE3\x81.mp4"}, true, "/v/a\xE3\x81.mp4", false},
      {"valid UTF-8 kept", {p, "--solo", "/v/スペース 入り é.mp4"}, true, "/v/スペース 入り é.mp4", false},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto record = choose_solo_mode(c.args);
    // Fatal on a mismatch, because the lines below read the record. It ends the whole test, so
    // later rows are not run.
    ASSERT_EQ(record.has_value(), c.solo);
    if (!record) continue;
    EXPECT_EQ(record->path, c.path);
    EXPECT_EQ(record->emergency_stop, c.emergency_stop);
  }
}

}  // namespace
}  // namespace vexa
