/*
 * Formats an X error as text: "BadWindow" with code 3 gives "BadWindow (0x00000003)".
 */
#include "native_error.h"

#include <cstdio>

namespace vexa::x11 {

NativeError NativeError::from_x_error(const std::string& description, unsigned code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "(0x%08X)", code);
  if (description.empty()) return {hex};
  return {description + " " + hex};
}

}  // namespace vexa::x11
