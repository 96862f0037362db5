#include "solo/solo_player.h"

#include <cstdio>
#include <expected>
#include <string>
#include <vector>

#include "media_path/media_path.h"
#include "solo/mpv_handle_owner.h"
#include "solo/script_file.h"
#include "solo/script_folder.h"
#include "solo/solo_control_script.h"
#include "solo/solo_icon_thread.h"
#include "solo/solo_options.h"
#include "mpv/mpv_command.h"
#include "mpv/mpv_error.h"

namespace vexa {
namespace {

constexpr const char* kScriptFileName = "solo-0.51.0.lua";

std::expected<MpvHandleOwner, std::string> set_up(const ScriptFolder& folder,
                                                  bool emergency_stop) {
  const std::string script_path = folder.path + "/" + kScriptFileName;
  if (auto written = ensure_script_file(script_path, solo_control_script()); !written) {
    return std::unexpected(written.error());
  }
  const std::string script_options = solo_script_options(emergency_stop);

  const unsigned long loaded = mpv_client_api_version();
  if ((loaded >> 16) != 2) {
    return std::unexpected(
        LibmpvError{LibmpvError::VersionMismatch{kLinkedMpvClientApiVersion,
                                                 static_cast<std::uint32_t>(loaded)}}
            .text());
  }
  MpvHandleOwner handle(mpv_create());
  if (!handle) {
    return std::unexpected(LibmpvError{LibmpvError::Null{}}.text());
  }
  if (auto set = set_solo_options(handle.get(), script_options, script_path); !set) {
    return std::unexpected(set.error().text());
  }
  if (const int status = mpv_initialize(handle.get()); status != 0) {
    return std::unexpected(LibmpvError{LibmpvError::Raw{status}}.text());
  }
  return handle;
}

// The first form libmpv accepts wins; when none does the player stays idle.
void load(mpv_handle* handle, const std::string& path) {
  auto normalised = normalize_media_path(path);
  const std::vector<std::string> candidates =
      normalised ? media_path_candidates(*normalised) : std::vector<std::string>{path};
  for (const std::string& candidate : candidates) {
    if (run_mpv_command_argv(handle, {"loadfile", candidate, "replace"})) {
      return;
    }
  }
}

int fail(const std::string& reason) {
  std::fprintf(stderr, "solo player failed: %s\n", reason.c_str());
  return 1;
}

// Everything from the script file to libmpv's shutdown, which has destroyed
// the handle by the time this returns.
int play(const ScriptFolder& folder, const SoloArgs& args) {
  auto handle = set_up(folder, args.emergency_stop);
  if (!handle) {
    return fail(handle.error());
  }
  start_solo_icon_thread();
  if (args.path) {
    load(handle->get(), *args.path);
  }
  while (mpv_wait_event(handle->get(), -1.0)->event_id != MPV_EVENT_SHUTDOWN) {
  }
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
