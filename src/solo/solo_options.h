#pragma once
// The libmpv options of the solo player's window.

#include <expected>
#include <string>

#include <mpv/client.h>

#include "mpv/mpv_error.h"

namespace vexa {

// The "script-opts" text: the control script's "vexa-emergency" switch
// first, then the on-screen controller's layout and colours, and its idle
// screen off.
std::string solo_script_options(bool emergency_stop);

// Sets every option on a created, not yet initialised handle, in order:
// five loaders that an older or smaller libmpv may lack (their results are
// not looked at), then the window, playback, OSD and script options, then
// "log-file" from VEXA_SOLO_LOG and "input-ipc-server" from VEXA_SOLO_IPC
// when each is set and valid UTF-8. `scripts` is the control script's path,
// given as a one-item list so that no character in it splits it.
// Error: Raw(status) for the first option from "vo" on that libmpv refuses.
std::expected<void, LibmpvError> set_solo_options(mpv_handle* handle,
                                                  const std::string& script_options,
                                                  const std::string& scripts);

}  // namespace vexa
