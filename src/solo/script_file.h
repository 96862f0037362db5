#pragma once
// Writing the control script where libmpv loads it from.

#include <expected>
#include <string>
#include <string_view>

namespace vexa {

// Makes the file at `path` hold exactly `content`. A file that already does
// is left untouched (not even opened for writing), so a read-only copy that
// matches is fine and its modification time stays. Otherwise the file is
// created (mode 0600) or truncated and written in full.
// Links are never followed: a symbolic link at `path` is removed and a new
// file written in its place, leaving the link's target alone.
// Concurrent solo players lock the file while comparing and writing, so one
// that starts while another writes never loads half a script.
// Errors: "{system message} (os error N)" when the file cannot be opened for
// writing, truncated or written; "failed to write whole buffer" when a write
// accepts no byte.
std::expected<void, std::string> ensure_script_file(const std::string& path,
                                                    std::string_view content);

}  // namespace vexa
