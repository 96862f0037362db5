#pragma once
// Files a user may hand the program that no tile can play, made for one test,
// each with the text that a tile's creation refuses it with (without the
// "mpv: " prefix of the tile error).

#include <string>
#include <vector>

namespace vexa::test_support {

struct UnplayableFile {
  std::string kind;  // what it is, for the test's trace
  std::string path;
  std::string error;  // the refusal; only its beginning when `prefix_only`
  bool prefix_only = false;
};

// Makes them in the fresh folder `dir`: a zero-byte .mp4, random bytes named
// .mp4, a text file, a FIFO and (unless the test runs as root, who reads
// every file) a file nobody may read; adds the fixtures' cut-off mp4 from
// `fixtures_dir` and the device /dev/null.
std::vector<UnplayableFile> make_unplayable_files(const std::string& dir, const std::string& fixtures_dir);

}  // namespace vexa::test_support
