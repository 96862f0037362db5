#pragma once
// The libmpv options of the solo player's window.

#include <string>
#include <vector>

#include "mpv/mpv_player.h"

namespace vexa {

// The "script-opts" text: the control script's "vexa-emergency" switch
// first, then the on-screen controller's layout and colours, and its idle
// screen off.
std::string solo_script_options(bool emergency_stop);

// The settings create_player gives the solo player's libmpv before
// mpv_initialize, in order: five loaders that an older or smaller libmpv may
// lack (their results are not looked at), then the window, playback, OSD and
// script options, then "log-file" from VEXA_SOLO_LOG and "input-ipc-server"
// from VEXA_SOLO_IPC when each is set and valid UTF-8. `scripts` is the
// control script's path, given as a one-item list so that no character in it
// splits it. Every setting from "access-references" on ends creation when
// libmpv refuses it.
std::vector<MpvSetting> solo_settings(const std::string& script_options, const std::string& scripts);

}  // namespace vexa
