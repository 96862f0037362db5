#pragma once
// The text of a failed system call, as every error text of the program shows it.

#include <string>

namespace vexa {

// "{system message} (os error {errno})", e.g. "Permission denied (os error 13)".
std::string os_error_text(int error_number);

}  // namespace vexa
