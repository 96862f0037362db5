#pragma once
// Writing the control script where libmpv loads it from.

#include <expected>
#include <string>
#include <string_view>

namespace vexa {

// Makes the file at `path` hold exactly `content`. A regular file of this
// user with no other name (one link) that already does is left untouched
// (not even opened for writing), so a read-only copy that matches is fine
// and its modification time stays. Anything else at `path` (another content,
// a symbolic or hard link, a FIFO or other special file) is replaced, never
// opened for writing and never waited on: the content is written to a new
// temporary file (mode 0600) in the same folder, which is then renamed over
// `path`. So a link's target stays as it was, and solo players starting
// together each see either the old file or the whole new one.
// Errors: "{system message} (os error N)" when the temporary file cannot be
// made or written or the rename fails; "failed to write whole buffer" when a
// write accepts no byte. The temporary file is removed after a failure.
std::expected<void, std::string> ensure_script_file(const std::string& path, std::string_view content);

}  // namespace vexa
