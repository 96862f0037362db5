#pragma once
// The error of a failed native window call.

#include <string>

namespace vexa::x11 {

// `text` is what callers show (the tile engine wraps it as "native: {}").
// For an X protocol error it is the server's description from XGetErrorText,
// a blank and the error code as "(0x%08X)"; when Xlib has no description for
// the code (some extension errors) it is the code alone in that form.
struct NativeError {
  std::string text;

  // Builds the text of an X protocol error from its description and code.
  static NativeError from_x_error(const std::string& description, unsigned code);
};

}  // namespace vexa::x11
