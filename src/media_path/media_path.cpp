#include "media_path.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

#include <sys/stat.h>

#include "percent_decode.h"
#include "text/os_error_text.h"
#include "text/utf8_lossy.h"

namespace vexa {
namespace {

// UTF-8 encodings of the White_Space code points above ASCII. Each begins with
// a lead byte, which never occurs inside another sequence, so matching these
// byte strings at either end of the text finds exactly the white-space
// characters there.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
    "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::size_t leading_space_length(std::string_view text) {
  if (text.empty()) return 0;
  if (is_ascii_space(text.front())) return 1;
  for (std::string_view space : kWideSpaces) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

std::size_t trailing_space_length(std::string_view text) {
  if (text.empty()) return 0;
  if (is_ascii_space(text.back())) return 1;
  for (std::string_view space : kWideSpaces) {
    if (text.ends_with(space)) return space.size();
  }
  return 0;
}

// `text` without Unicode White_Space characters at either end. Bytes that are
// not valid UTF-8 are never white space, so trimming stops at them.
std::string_view trim_unicode_whitespace(std::string_view text) {
  while (std::size_t n = leading_space_length(text)) text.remove_prefix(n);
  while (std::size_t n = trailing_space_length(text)) text.remove_suffix(n);
  return text;
}

// A path with a NUL byte cannot be handed to the system; it names nothing.
bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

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
