/*
 * Points XDG_RUNTIME_DIR and TMPDIR at throwaway directories, calls prepare_script_folder and
 * checks the returned path, the fresh flag and the mode found on disk. In both tests the TempDir
 * objects are declared before the Env, so the variables are restored before the directories they
 * name are deleted. The environment belongs to the whole process, so nothing else may depend on
 * these two variables while a test runs.
 */
#include "solo/script_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Sets both variables for one scope and puts the old values back after it.
class Env {
 public:
  // The old values are read in the initializer list, before the body overwrites them. A null
  // argument unsets that variable for the scope.
  Env(const char* runtime, const char* tmp) : saved_runtime_(get("XDG_RUNTIME_DIR")), saved_tmp_(get("TMPDIR")) {
    put("XDG_RUNTIME_DIR", runtime);
    put("TMPDIR", tmp);
  }
  ~Env() {
    put("XDG_RUNTIME_DIR", saved_runtime_ ? saved_runtime_->c_str() : nullptr);
    put("TMPDIR", saved_tmp_ ? saved_tmp_->c_str() : nullptr);
  }

 private:
  // Copies the value, because a later setenv may invalidate getenv's pointer. An unset variable
  // stays distinct from an empty one, so each can be restored as it was.
  static std::optional<std::string> get(const char* name) {
    const char* value = getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void put(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }
  std::optional<std::string> saved_runtime_;
  std::optional<std::string> saved_tmp_;
};

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the final name over the X's, so it needs a mutable buffer.
    std::string templ = (fs::temp_directory_path() / "vexa-folder-XXXXXX").string();
    path = mkdtemp(templ.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// lstat does not follow links, so a link put in place of the folder would show its own mode, not
// its target's. The mask drops the file type bits.
mode_t mode_of(const fs::path& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(ScriptFolder, RuntimeFolderFirstThenAPerUserTempFolder) {
  TempDir runtime;
  TempDir tmp;
  {
    Env env(runtime.path.c_str(), tmp.path.c_str());
    auto folder = vexa::prepare_script_folder();
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(folder->path, (runtime.path / "VexaPlayerQZV").string());
    EXPECT_FALSE(folder->fresh);
    EXPECT_EQ(mode_of(folder->path), 0700u);
    EXPECT_TRUE(vexa::prepare_script_folder());  // already there
  }
  // A relative runtime folder is no runtime folder.
  for (const char* runtime_value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    // The first pass creates the folder under tmp; the next two find it there and must accept it.
    Env env(runtime_value, tmp.path.c_str());
    auto folder = vexa::prepare_script_folder();
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(folder->path, (tmp.path / ("VexaPlayerQZV-" + std::to_string(geteuid()))).string());
    EXPECT_EQ(mode_of(folder->path), 0700u);
  }
}

// The fixed name stays as it is; the script goes to a fresh private folder,
// which only its own run uses and removes.
TEST(ScriptFolder, FolderOthersCouldWriteOrALinkIsPassedOverForAFreshOne) {
  TempDir tmp;
  Env env(nullptr, tmp.path.c_str());
  const fs::path fixed = tmp.path / ("VexaPlayerQZV-" + std::to_string(geteuid()));
  const fs::path elsewhere = tmp.path / "elsewhere";
  fs::create_directory(elsewhere);
  // The link's target is private, so only being a link can rule it out.
  chmod(elsewhere.c_str(), 0700);
  const struct {
    const char* name;
    void (*arrange)(const fs::path& fixed, const fs::path& elsewhere);
  } cases[] = {
      {"open to others",
       [](const fs::path& f, const fs::path&) {
         fs::create_directory(f);
         // The umask can narrow the mode create_directory gives, so 0777 is set explicitly.
         chmod(f.c_str(), 0777);
       }},
      {"a link", [](const fs::path& f, const fs::path& e) { fs::create_directory_symlink(e, f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(fixed, elsewhere);
    const fs::file_status before = fs::symlink_status(fixed);
    auto folder = vexa::prepare_script_folder();
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_TRUE(folder->fresh);
    EXPECT_EQ(fs::path(folder->path).parent_path(), tmp.path);
    EXPECT_TRUE(folder->path.starts_with(fixed.string() + "-")) << folder->path;
    EXPECT_EQ(mode_of(folder->path), 0700u);
    EXPECT_EQ(fs::symlink_status(fixed).type(), before.type());
    EXPECT_EQ(fs::symlink_status(fixed).permissions(), before.permissions());
    vexa::release_script_folder(*folder);
    EXPECT_FALSE(fs::exists(folder->path));
    // Frees the name for the next case; a link is removed without touching its target.
    fs::remove(fixed);
  }
}

}  // namespace
