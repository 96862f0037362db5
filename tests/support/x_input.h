#pragma once
// The user's hands: real pointer and key input on the test's X server,
// through XTest (xdotool).

#include <initializer_list>
#include <string>

namespace vexa::test_support {

// Runs xdotool with `args` (its command line after its name, as the shell
// reads it) and waits for it; true when it succeeded.
bool xdotool(const std::string &args);
// The same with each argument taken as it is: xdotool({"type", text}).
bool xdotool(std::initializer_list<std::string> args);

}  // namespace vexa::test_support
