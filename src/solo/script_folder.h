#pragma once
// The folder that holds the solo player's control script. /tmp is shared by
// every user, so the folder must be one only this user can write: a file
// another user could put there would be run by libmpv as our script.

#include <expected>
#include <string>

namespace vexa {

// Returns the script folder, creating it (mode 0700, missing parents too):
//   "$XDG_RUNTIME_DIR/VexaPlayerQZV" when XDG_RUNTIME_DIR is an absolute path,
//   else "{temp dir}/VexaPlayerQZV-{uid}" ($TMPDIR, else /tmp).
// The folder is then checked without following links: it must be a directory
// owned by this user with no group or other permission bits.
// Errors: "{system message} (os error N)" when creating or checking fails;
// "not a private folder of this user: {path}" when the check refuses it.
std::expected<std::string, std::string> prepare_script_folder();

}  // namespace vexa
