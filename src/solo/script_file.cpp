/*
 * Leaves a file alone when it already holds the wanted bytes, and otherwise swaps in a new one.
 * The check judges the descriptor it opened, not the path again, so type, owner, link count and
 * content all belong to one file. The replacement is written in full to a temporary sibling before
 * rename puts it at the path, and a failed write or rename unlinks that sibling.
 */
#include "solo/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "text/os_error_text.h"

namespace vexa {
namespace {

// Closes its descriptor at scope end; a negative one, from a failed open, is skipped. Copying is
// deleted because two owners would close the same number twice.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Whether the open file, read from its start, is exactly `content`.
bool holds(int fd, std::string_view content) {
  std::string text;
  char buffer[16384];
  // Stops once text outgrows content, so a huge file costs at most one buffer beyond the expected
  // size. At equal length one more read is still needed to see the end of the file.
  while (text.size() <= content.size()) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return false;
    }
    if (n == 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text == content;
}

// O_NONBLOCK: opening a FIFO must not wait for a writer. Only a regular
// file of ours with no second name counts: anyone able to reach the same
// file through another name could change it after the check.
bool file_holds(const std::string& path, std::string_view content) {
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
    return false;
  }
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == geteuid() && holds(fd.get(), content);
}

std::expected<void, std::string> write_all(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return std::unexpected(os_error_text(errno));
    }
    if (n == 0) {
      return std::unexpected(std::string("failed to write whole buffer"));
    }
    // A write may take fewer bytes than asked: 10 of 25 leaves done at 10, and the next call
    // offers the other 15.
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::expected<void, std::string> write_and_rename(const std::string& temp, int fd, const std::string& path,
                                                  std::string_view content) {
  if (auto written = write_all(fd, content); !written) {
    return written;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    return std::unexpected(os_error_text(errno));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> ensure_script_file(const std::string& path, std::string_view content) {
  if (file_holds(path, content)) {
    return {};
  }
  const std::filesystem::path target(path);
  // In the target's folder because rename cannot cross file systems. mkostemp overwrites the X's
  // in place, so temp then holds the real name.
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const UniqueFd fd(mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    return std::unexpected(os_error_text(errno));
  }
  auto result = write_and_rename(temp, fd.get(), path, content);
  if (!result) {
    unlink(temp.c_str());
  }
  return result;
}

}  // namespace vexa
