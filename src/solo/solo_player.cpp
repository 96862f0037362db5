#include "solo/solo_player.h"

#include <cstdio>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "media_path/media_path.h"
#include "mpv/mpv_load.h"
#include "mpv/mpv_player.h"
#include "solo/script_file.h"
#include "solo/script_folder.h"
#include "solo/solo_control_script.h"
#include "solo/solo_icon_thread.h"
#include "solo/solo_options.h"
#include "version.h"

namespace vexa {
namespace {

std::expected<MpvPlayer, std::string> set_up(const ScriptFolder& folder, bool emergency_stop) {
  // Named for the program's version, so players of two versions never share one.
  const std::string script_path = folder.path + "/solo-" + std::string(config::program_version) + ".lua";
  if (auto written = ensure_script_file(script_path, solo_control_script()); !written) {
    return std::unexpected(written.error());
  }
  auto player = create_player(solo_settings(solo_script_options(emergency_stop), script_path));
  if (!player) {
    return std::unexpected(player.error().text());
  }
  return std::move(*player);
}

// The first form libmpv accepts wins; when none does the player stays idle.
void load(MpvPlayer& player, const std::string& path) {
  auto normalised = normalize_media_path(path);
  (void)load_first_accepted(player, normalised ? media_path_candidates(*normalised) : std::vector<std::string>{path});
}

int fail(const std::string& reason) {
  std::fprintf(stderr, "solo player failed: %s\n", reason.c_str());
  return 1;
}

// Everything from the script file to libmpv's shutdown, which has destroyed
// the handle by the time this returns.
int play(const ScriptFolder& folder, const SoloArgs& args) {
  auto player = set_up(folder, args.emergency_stop);
  if (!player) {
    return fail(player.error());
  }
  start_solo_icon_thread();
  if (args.path) {
    load(*player, *args.path);
  }
  wait_for_shutdown(*player);
  return 0;
}

}  // namespace

int run_solo_player(SoloArgs args) {
  const auto folder = prepare_script_folder();
  if (!folder) {
    return fail(folder.error());
  }
  const int code = play(*folder, args);
  release_script_folder(*folder);
  return code;
}

}  // namespace vexa
