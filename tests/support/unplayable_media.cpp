/*
 * Builds the set of files that playback must refuse and pairs each with the refusal text a test
 * compares against. The small inputs are written first, because each expected text quotes the full
 * path of its file. Contents that libmpv is expected to reject get the loadfile wording, while the
 * FIFO and the device get the file-not-found wording.
 */
#include "unplayable_media.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace vexa::test_support {
namespace {

std::string write_file(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the path is handed out.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The same bytes on every run, so that no run finds a format in them by chance.
std::string random_bytes(std::size_t n) {
  std::mt19937 generator(20240601);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::string refused_by_libmpv(const std::string& path, const std::string& reason) {
  return "loadfile failed for " + path + ": " + reason;
}

}  // namespace

std::vector<UnplayableFile> make_unplayable_files(const std::string& dir, const std::string& fixtures_dir) {
  const std::string unknown = "unrecognized file format";
  const std::string zero = write_file(dir + "/zero.mp4", "");
  const std::string noise = write_file(dir + "/noise.mp4", random_bytes(64 * 1024));
  const std::string text = write_file(dir + "/notes.txt", "Shopping list\nmilk\neggs\n");
  const std::string cut = fixtures_dir + "/truncated.mp4";
  const std::string fifo = dir + "/pipe.mp4";
  ::mkfifo(fifo.c_str(), 0600);
  std::vector<UnplayableFile> files{
      {"zero-byte file", zero, refused_by_libmpv(zero, unknown)},
      {"cut-off mp4", cut, refused_by_libmpv(cut, unknown)},
      {"random bytes named .mp4", noise, refused_by_libmpv(noise, unknown)},
      {"text file", text, refused_by_libmpv(text, unknown)},
      {"FIFO", fifo, "file not found: " + fifo},
      {"device", "/dev/null", "file not found: /dev/null"},
  };
  if (::geteuid() != 0) {
    const std::string locked = write_file(dir + "/locked.mp4", "x");
    ::chmod(locked.c_str(), 0);
    // The reason is empty and `prefix_only` is set, so the expected text stops after the path and
    // its colon, and the wording that follows is left open.
    files.push_back({"unreadable file", locked, refused_by_libmpv(locked, ""), true});
  }
  return files;
}

}  // namespace vexa::test_support
