#pragma once
// The solo player: `vexaplayerqzv --solo [--emergency-stop] [FILE]` plays one
// file in libmpv's own window, driven by the embedded control script.

#include "solo_args.h"

namespace vexa {

// Writes the control script to the private script folder, sets libmpv up
// (version check, options, initialisation), starts the window icon thread,
// loads `args.path` when present (through its normalised path forms, or as
// received when it does not normalise) and waits until libmpv shuts down;
// a script folder made for this run alone is removed then. Returns 0 after
// the shutdown. A set-up failure writes
// "solo player failed: {reason}" and a line end to standard error and
// returns 1. Nothing after set-up is reported: a file libmpv refuses leaves
// the player idle and the control script shows its banner.
int run_solo_player(SoloArgs args);

}  // namespace vexa
