#include "media_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

#include <sys/stat.h>

#include "percent_decode.h"
#include "text_trim.h"
#include "text/os_error_text.h"
#include "text/utf8_lossy.h"

namespace vexa {
namespace {

// A path with a NUL byte cannot be handed to the system; it names nothing.
bool has_nul(const std::string& path) {
  return path.find('\0') != std::string::npos;
}

// stat(2) follows links, so a link to a regular file counts as one.
bool is_regular_file(const std::string& path) {
  struct stat info {};
  return !has_nul(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// realpath(3), or the errno of its failure.
std::expected<std::string, int> canonical_form(const std::string& path) {
  if (has_nul(path)) return std::unexpected(EINVAL);
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::unexpected(errno);
  return std::string(resolved.get());
}

// file:///a and file://localhost/a name /a; any other file:// URL keeps
// what follows the scheme, which is then refused as relative.
std::string strip_file_url(std::string_view text) {
  if (text.starts_with("file:///")) return std::string(text.substr(7));
  if (text.starts_with("file://localhost/")) return std::string(text.substr(16));
  if (text.starts_with("file://")) return std::string(text.substr(7));
  return std::string(text);
}

// The quick case: an absolute path naming a regular file, in its realpath(3)
// form (or as it is when that fails).
std::optional<std::string> existing_file(std::string_view text) {
  std::string s(text);
  if (!s.starts_with('/') || !is_regular_file(s)) return std::nullopt;
  return canonical_form(s).value_or(s);
}

}  // namespace

std::expected<std::string, std::string> normalize_media_path(std::string_view input) {
  // A name may end in white space itself ("clip.mp4 "): the text as given
  // wins when it names a file.
  if (auto file = existing_file(input)) return *file;
  std::string_view trimmed = trim_unicode_whitespace(input);
  if (trimmed.empty()) return std::unexpected(std::string("empty path"));
  if (auto file = existing_file(trimmed)) return *file;
  std::string s(trimmed);

  // The decoded bytes stay as they are: a file name is bytes, and a name that
  // is not UTF-8 reaches us from the page as a file URL that escapes them.
  // Only the error texts, which are shown, are made valid.
  std::string decoded = decode_percent_escapes(s);
  std::string path = strip_file_url(trim_unicode_whitespace(decoded));
  if (!path.starts_with('/')) return std::unexpected("relative path not supported: " + utf8_lossy(path));

  auto canonical = canonical_form(path);
  if (canonical) return *canonical;
  if (is_regular_file(path)) return path;
  return std::unexpected("cannot access " + utf8_lossy(path) + ": " + os_error_text(canonical.error()));
}

bool names_regular_file(const std::string& path) { return is_regular_file(path); }

std::vector<std::string> media_path_candidates(std::string_view path) {
  if (path.empty()) return {};
  return {std::string(path)};
}

}  // namespace vexa
