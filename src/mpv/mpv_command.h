#pragma once
// The libmpv list command, shared by the tiles ("loadfile" path "replace")
// and the solo player.

#include <expected>
#include <string>
#include <vector>

#include <mpv/client.h>

#include "mpv_error.h"

namespace vexa {

// Sends `argv` (command name first) with mpv_command.
// Errors (always MpvCallError::from_message, `library` empty):
//   "nul byte found in provided data at position: {i}"  a text holds a NUL at
//       byte index i; checked for every text, in order, before libmpv is called
//   "mpv_command error {status}"  mpv_command returned a negative status
std::expected<void, MpvCallError> run_mpv_command_argv(mpv_handle* handle,
                                                       const std::vector<std::string>& argv);

}  // namespace vexa
