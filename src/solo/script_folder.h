#pragma once
// The folder that holds the solo player's control script. /tmp is shared by
// every user, so the folder must be one only this user can write: a file
// another user could put there would be run by libmpv as our script.

#include <expected>
#include <string>

namespace vexa {

struct ScriptFolder {
  std::string path;
  // Made for this run alone (mkdtemp): nobody else will use it, so the
  // player removes it when it ends.
  bool fresh = false;
};

// Returns the first of these that is usable, creating it (mode 0700):
//   1. "$XDG_RUNTIME_DIR/VexaPlayerQZV" when XDG_RUNTIME_DIR is an absolute
//      path (missing parents are created too);
//   2. "{temp dir}/VexaPlayerQZV-{uid}" ($TMPDIR when absolute, else /tmp);
//   3. a fresh "{temp dir}/VexaPlayerQZV-{uid}-XXXXXX" (mkdtemp), for when
//      the fixed name is taken by someone else or cannot be made.
// Folders 1 and 2 are checked without following links: each must be a
// directory owned by this user with no group or other permission bits, and
// is passed over otherwise (never changed or removed).
// Error: "{system message} (os error N)" of the fresh folder when even that
// cannot be made.
std::expected<ScriptFolder, std::string> prepare_script_folder();

// Removes a fresh folder and the files in it; leaves any other one alone.
void release_script_folder(const ScriptFolder& folder);

}  // namespace vexa
