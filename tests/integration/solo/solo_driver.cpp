// Starts the solo player with the program's own command line
// ("--solo [--emergency-stop] [FILE]") for the tests.
#include <cstring>

#include "solo/solo_player.h"

int main(int argc, char** argv) {
  vexa::SoloArgs args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--solo") == 0) continue;
    if (std::strcmp(argv[i], "--emergency-stop") == 0) {
      args.emergency_stop = true;
    } else if (!args.path) {
      args.path = argv[i];
    }
  }
  return vexa::run_solo_player(std::move(args));
}
