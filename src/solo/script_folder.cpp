/*
 * Picks the script folder by trying two fixed names and then a random one, moving on when a name
 * fails the check. The fixed folders stay behind for later runs. The random one carries the fresh
 * flag, without which release_script_folder would leave it on disk.
 */
#include "solo/script_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "text/os_error_text.h"

namespace vexa {
namespace {

std::string temp_base() {
  const char* tmp = std::getenv("TMPDIR");
  return (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
}

// Creates `folder` (and its missing parents) unless it exists, then accepts
// it only as a private directory of this user.
bool usable_fixed_folder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ec);
  // An existing entry is no failure yet: the check below decides whether it will do.
  if (ec || (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)) {
    return false;
  }
  struct stat st {};
  // lstat reports a symbolic link as itself, so S_ISDIR refuses it. Mode 0750 is refused too,
  // since 0750 & 077 leaves 050.
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::expected<ScriptFolder, std::string> prepare_script_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    if (std::string folder = std::string(runtime) + "/VexaPlayerQZV"; usable_fixed_folder(folder)) {
      return ScriptFolder{folder};
    }
  }
  const std::string per_user = temp_base() + "/VexaPlayerQZV-" + std::to_string(geteuid());
  if (usable_fixed_folder(per_user)) {
    return ScriptFolder{per_user};
  }
  std::string fresh = per_user + "-XXXXXX";
  if (mkdtemp(fresh.data()) == nullptr) {
    return std::unexpected(os_error_text(errno));
  }
  return ScriptFolder{fresh, true};
}

void release_script_folder(const ScriptFolder& folder) {
  if (folder.fresh) {
    std::error_code ec;
    std::filesystem::remove_all(folder.path, ec);
  }
}

}  // namespace vexa
