/*
 * Tests ensure_script_file on real files: a file with the right content is left alone, and
 * anything else at that path is replaced by the full script. Each test works in its own TempDir.
 * Whether a file was rewritten is read from its modification time, which age() first sets to a
 * fixed value in the past.
 */
#include "solo/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
using vexa::ensure_script_file;

const std::string kScript = "-- script\nprint('ズーム')\n";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the final name into this string's own buffer, hence the non-const data().
    std::string templ = (fs::temp_directory_path() / "vexa-solo-XXXXXX").string();
    path = mkdtemp(templ.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

timespec mtime_of(const fs::path& path) {
  struct stat st {};
  // lstat looks at a symbolic link itself and not at its target, matching the no-follow flag in
  // age().
  lstat(path.c_str(), &st);
  return st.st_mtim;
}

// Sets a modification time far in the past, so a rewrite shows at once.
void age(const fs::path& path) {
  // The first entry is the access time, the second the modification time.
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

TEST(ScriptFile, MatchingFileIsLeftUntouched) {
  TempDir dir;
  const fs::path file = dir.path / "solo.lua";
  write_file(file, kScript);
  age(file);
  ASSERT_TRUE(ensure_script_file(file, kScript));
  EXPECT_EQ(mtime_of(file).tv_sec, 1000000000);
}

TEST(ScriptFile, AnyOtherFileIsWrittenInFull) {
  std::string invalid_utf8 = kScript;
  // Replaces one byte by a value that never occurs in UTF-8. The length stays the same, so
  // comparing sizes would not notice it.
  invalid_utf8[3] = '\xff';
  std::string one_byte_off = kScript;
  one_byte_off.back() = ' ';
  const struct {
    const char* name;
    std::optional<std::string> before;
  } cases[] = {
      {"missing", std::nullopt},
      {"one byte differs", one_byte_off},
      {"one byte shorter", kScript.substr(0, kScript.size() - 1)},
      {"one byte longer", kScript + "x"},
      {"not UTF-8", invalid_utf8},
      {"empty", std::string()},
      {"much longer", kScript + std::string(100000, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path / "solo.lua";
    if (c.before) {
      write_file(file, *c.before);
      age(file);
    }
    ASSERT_TRUE(ensure_script_file(file, kScript));
    EXPECT_EQ(read_file(file), kScript);
    // The old time must be gone, which shows that the file was really written.
    EXPECT_NE(mtime_of(file).tv_sec, 1000000000);
  }
}

TEST(ScriptFile, SymbolicLinkIsReplacedAndItsTargetLeftAlone) {
  TempDir dir;
  const fs::path target = dir.path / "elsewhere.txt";
  write_file(target, "precious");
  const fs::path file = dir.path / "solo.lua";
  fs::create_symlink(target, file);
  ASSERT_TRUE(ensure_script_file(file, kScript));
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(read_file(file), kScript);
  EXPECT_EQ(read_file(target), "precious");

  // A dangling link is not followed to create its target either.
  fs::remove(file);
  const fs::path absent = dir.path / "absent.txt";
  fs::create_symlink(absent, file);
  ASSERT_TRUE(ensure_script_file(file, kScript));
  // Writing through the link would have created this file.
  EXPECT_FALSE(fs::exists(absent));
  EXPECT_EQ(read_file(file), kScript);
}

// The new script is renamed into place, so only a folder that takes no new
// file stops it. Root ignores modes: the refusal is checked as an ordinary user.
TEST(ScriptFile, FolderThatTakesNoNewFileIsAnError) {
  TempDir dir;
  const fs::path file = dir.path / "solo.lua";
  write_file(file, "old");
  chmod(file.c_str(), 0444);
  // Renaming needs write permission on the folder, not on the file, so this mode is what causes
  // the refusal.
  chmod(dir.path.c_str(), 0500);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Giving up root cannot be undone in a process, so the attempt runs in a child and its result
  // comes back through the pipe.
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      (void)chown(dir.path.c_str(), 65534, 65534);
      (void)chown(file.c_str(), 65534, 65534);
      // The group has to change first, since the process may no longer do so once it has given up
      // the root user. Exit code 2 leaves the pipe empty, and the text comparison then fails.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    }
    auto result = ensure_script_file(file, kScript);
    const std::string text = result ? "ok" : result.error();
    (void)write(fds[1], text.data(), text.size());
    // _exit skips destructors; a normal return would let the child's copy of TempDir try to remove
    // the folder the parent still examines.
    _exit(0);
  }
  // The parent must close its own writing end, or the read loop would never see the end of the
  // data.
  close(fds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(text, "Permission denied (os error 13)");
  EXPECT_EQ(read_file(file), "old");
  // Gives the write permission back so that TempDir can delete the folder's contents.
  chmod(dir.path.c_str(), 0700);
}

}  // namespace
