#pragma once
// Media path normalisation: every path or file URL that reaches the program
// (drops, the file dialog, the page, the solo command line) is turned into one
// canonical absolute POSIX path before it is used, and into the list of forms
// offered to libmpv.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// Turns `input` into a canonical absolute path.
//  1. An absolute path naming an existing regular file (links followed) gives
//     its realpath(3) form, or itself when that fails; so does a name that
//     ends in white space.
//  2. White space (Unicode White_Space) is trimmed from both ends; nothing
//     left: "empty path". The trimmed text is tried as in step 1.
//  3. Otherwise percent escapes are decoded ("%41", "%+A"; any other '%' is
//     kept) into the path's bytes, which need not be UTF-8, and the text is
//     trimmed again.
//  4. "file:///rest" gives "/rest", "file://rest" gives "rest" (so
//     "file://localhost/a" gives "/a"); backslashes are plain file-name
//     characters and are never rewritten.
//  5. A path not beginning with '/': "relative path not supported: {path}".
//  6. The realpath(3) form; when that fails and the path names a regular
//     file, the path itself; else "cannot access {path}: {message} (os error N)".
// In the error texts, bytes of the path that are not UTF-8 show as U+FFFD.
// A directory is returned like a file; callers that need a file test for it.
// Never fails in any other way, whatever the input.
std::expected<std::string, std::string> normalize_media_path(std::string_view input);

// Whether `path` names an existing regular file, links followed: a folder, a
// device or a FIFO is none.
bool names_regular_file(const std::string& path);

// The ordered, distinct, non-empty path forms to try with libmpv. On POSIX
// there are no separator variants or short names, so this is the path itself,
// or nothing for an empty path.
std::vector<std::string> media_path_candidates(std::string_view path);

}  // namespace vexa
