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

std::string chosen_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    return std::string(runtime) + "/VexaPlayerQZV";
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  return base + "/VexaPlayerQZV-" + std::to_string(geteuid());
}

}  // namespace

std::expected<std::string, std::string> prepare_script_folder() {
  const std::string folder = chosen_folder();
  const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec) {
    return std::unexpected(os_error_text(ec.value()));
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(os_error_text(errno));
  }
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    return std::unexpected(os_error_text(errno));
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    return std::unexpected("not a private folder of this user: " + folder);
  }
  return folder;
}

}  // namespace vexa
