#pragma once
// The process entry: reads the command line once and hands the process over
// to the multi player or the solo player.

namespace vexa {

[[noreturn]] void main_entry(int argc, char **argv);

}  // namespace vexa
