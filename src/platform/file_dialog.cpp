/*
 * Shows the native open dialog on the event-loop thread while the calling thread blocks on a
 * future. The queued task builds the dialog around a heap-allocated DialogRun, and the response
 * handler takes that object back, fulfils its promise and frees it. The loop therefore has to keep
 * running until the user answers.
 */
#include "file_dialog.h"

#include "detail/app_core.h"
#include "event_loop.h"
#include "page_path.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <future>
#include <memory>

namespace vexa::platform {
namespace {

using Answer = std::optional<std::string>;

// Extensions match in any letter case, as file-open dialogs do elsewhere.
gboolean has_extension(const GtkFileFilterInfo* info, gpointer data) {
  if (!info->filename) return FALSE;
  const auto* extensions = static_cast<const std::vector<std::string>*>(data);
  const std::string name = info->filename;
  // Only the part after the last dot counts: "a.tar.GZ" gives "gz", so an entry "tar.gz" would not
  // match it, nor would ".gz" with its dot.
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return FALSE;
  gchar* ext = g_ascii_strdown(name.c_str() + dot + 1, -1);
  const bool match = std::find(extensions->begin(), extensions->end(), ext) != extensions->end();
  g_free(ext);
  return match;
}

// Outlives the task that shows the dialog, since the answer comes in a later turn of the loop;
// on_response deletes it.
struct DialogRun {
  GtkFileChooserNative* dialog = nullptr;
  std::promise<Answer> answer;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<DialogRun> run(static_cast<DialogRun*>(data));
  // Stays empty unless a file was accepted, so cancelling or closing the dialog reads as "no file"
  // and not as an error.
  Answer path;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      // File names are bytes; the page gets text that keeps them.
      path = page_path(file);
      g_free(file);
    }
  }
  g_object_unref(run->dialog);
  // Wakes the thread waiting in pick_file, after the dialog reference has been dropped on the main
  // thread.
  run->answer.set_value(std::move(path));
}

// The window labelled `label` while it stands, else null (main thread).
GtkWindow* window_labelled(const std::string& label) {
  // Null here or for an unknown or closed window simply gives the dialog no parent.
  detail::AppCore* core = detail::app_core();
  if (!core) return nullptr;
  std::lock_guard lock(core->windows_mutex);
  auto it = core->windows.find(label);
  return it != core->windows.end() && it->second->alive ? GTK_WINDOW(it->second->window) : nullptr;
}

}  // namespace

std::expected<std::optional<std::string>, std::string> pick_file(FileDialogOptions options, std::string owner) {
  // The response signal is dispatched by the main thread, so waiting there would block the very
  // loop that has to deliver the answer.
  if (is_main_thread()) return std::unexpected(std::string("the file dialog cannot be awaited on the main thread"));
  auto run = std::make_unique<DialogRun>();
  // Taken before the run is released to the task, because on_response may already have deleted it
  // by the time this thread waits.
  auto future = run->answer.get_future();
  auto sent =
      send_to_event_loop([options = std::move(options), owner = std::move(owner), run = run.release()]() mutable {
        // A modal child of the window that asked: a press there cannot take the
        // keyboard back from the open dialog.
        GtkWindow* parent = window_labelled(owner);
        run->dialog =
            gtk_file_chooser_native_new(options.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
        // Modal only with a parent; if the owner has closed, the dialog still opens, on its own.
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(run->dialog), parent != nullptr);
        for (const FileFilter& f : options.filters) {
          GtkFileFilter* filter = gtk_file_filter_new();
          gtk_file_filter_set_name(filter, f.name.c_str());
          // Each filter needs its own list, because GTK calls has_extension long after this task
          // has returned. The list is freed by the callback given with it. Entries are lowered
          // like the file's extension, so "PNG" in the options matches "photo.Png".
          auto* extensions = new std::vector<std::string>();
          for (const std::string& ext : f.extensions) {
            gchar* lower = g_ascii_strdown(ext.c_str(), -1);
            extensions->emplace_back(lower);
            g_free(lower);
          }
          gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_FILENAME, has_extension, extensions,
                                     [](gpointer p) { delete static_cast<std::vector<std::string>*>(p); });
          gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(run->dialog), filter);  // takes the floating ref
        }
        g_signal_connect(run->dialog, "response", G_CALLBACK(on_response), run);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(run->dialog));
      });
  if (!sent) return std::unexpected(sent.error());
  // Blocks until on_response sets the answer.
  return future.get();
}

}  // namespace vexa::platform
