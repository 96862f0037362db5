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

// Shows a single-selection file-open dialog (GtkFileChooserNative, no owner
// window) on the main thread and waits for it to close. Returns the chosen
// file's path, or nothing when the user cancels. Call from a worker, never
// from the main thread (error: "the file dialog cannot be awaited on the main
// thread"). Error: the event loop is gone.
std::expected<std::optional<std::string>, std::string> pick_file(FileDialogOptions options);

}  // namespace vexa::platform
