/*
 * Takes the number as an argument, so callers must read errno before another call changes it.
 */
#include "text/os_error_text.h"

#include <system_error>

namespace vexa {

std::string os_error_text(int error_number) {
  return std::generic_category().message(error_number) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace vexa
