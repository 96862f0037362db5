// The native file-open dialog.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace vexa::platform {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot: "mp4"
};

struct FileDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;  // offered in this order
};

// Shows a single-selection file-open dialog (GtkFileChooserNative) on the
// main thread and waits for it to close. The window labelled `owner` is its
// parent: the dialog stays above it and, while open, takes that window's
// pointer and keys (modal); with no such window it has none. Returns the
// chosen file's path, or nothing when the user cancels. Call from a worker,
// never from the main thread (error: "the file dialog cannot be awaited on
// the main thread"). Error: the event loop is gone.
std::expected<std::optional<std::string>, std::string> pick_file(FileDialogOptions options, std::string owner);

}  // namespace vexa::platform
