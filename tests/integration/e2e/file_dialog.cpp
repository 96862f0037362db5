#include "file_dialog.h"

#include "app_harness.h"
#include "drag_source.h"
#include "pointer.h"
#include "wait_until.h"

#include <gtk/gtk.h>

#include "x_state.h"  // after GTK: Xlib defines macros such as None and Bool

#include <gdk/gdkx.h>

#include <optional>
#include <utility>

namespace vexa::e2e {
namespace {

constexpr auto kLong = test_support::kPatience;

// This process's window `dialog`, or null (main thread).
GtkWindow* own_window(::Window dialog) {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* at = toplevels; at && !found; at = at->next) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(at->data));
    if (native && GDK_IS_X11_WINDOW(native) && gdk_x11_window_get_xid(native) == dialog) found = GTK_WINDOW(at->data);
  }
  g_list_free(toplevels);
  return found;
}

// The text of the entry that has the keyboard in this process's window
// `dialog`; none when that is no entry (main thread).
std::optional<std::string> focused_entry_text(::Window dialog) {
  GtkWindow* window = own_window(dialog);
  GtkWidget* focus = window ? gtk_window_get_focus(window) : nullptr;
  if (!focus || !GTK_IS_ENTRY(focus)) return std::nullopt;
  return gtk_entry_get_text(GTK_ENTRY(focus));
}

// The file selected in this process's file dialog `dialog` (its name's
// bytes), or none (main thread).
std::optional<std::string> selected_file(::Window dialog) {
  GtkWindow* window = own_window(dialog);
  if (!window || !GTK_IS_FILE_CHOOSER(window)) return std::nullopt;
  gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(window));
  if (!name) return std::nullopt;
  std::string selected = name;
  g_free(name);
  return selected;
}

// Where the Open button of this process's file dialog `dialog` lies on the
// screen (its centre), while the dialog is shown; none otherwise (main thread).
std::optional<std::pair<int, int>> open_button_centre(::Window dialog) {
  GtkWindow* window = own_window(dialog);
  if (!window || !GTK_IS_DIALOG(window) || !gtk_widget_get_mapped(GTK_WIDGET(window))) return std::nullopt;
  GtkWidget* open = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), GTK_RESPONSE_ACCEPT);
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (!open || !native) return std::nullopt;
  GtkAllocation a;
  gtk_widget_get_allocation(open, &a);
  int x = 0, y = 0, ox = 0, oy = 0;
  if (!gtk_widget_translate_coordinates(open, GTK_WIDGET(window), a.width / 2, a.height / 2, &x, &y))
    return std::nullopt;
  gdk_window_get_origin(native, &ox, &oy);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  return std::pair((ox + x) * scale, (oy + y) * scale);
}

bool entry_shows(::Window dialog, const std::string& want) {
  return test_support::wait_until(
      [&] { return test_support::on_main_thread([&] { return focused_entry_text(dialog); }) == want; }, kLong);
}

}  // namespace

unsigned long wait_for_file_dialog(const test_support::XConnection& x) {
  ::Window dialog = 0;
  test_support::wait_until([&] { return (dialog = x.mapped_window_named(kFileDialogTitle)) != 0; }, kLong);
  return dialog;
}

bool choose_in_file_dialog(const test_support::XConnection& x, const std::string& path, Owner owner) {
  const ::Window dialog = wait_for_file_dialog(x);
  if (!dialog) return false;
  const auto [dx, dy] = x.root_position(dialog);
  const XWindowAttributes a = x.attributes(dialog);
  auto closed = [&](std::chrono::milliseconds limit) {
    return test_support::wait_until([&] { return x.mapped_window_named(kFileDialogTitle) == 0; }, limit);
  };
  // The dialog selects a dropped file once it has listed its folder; a user
  // who sees nothing selected drops the file again.
  return test_support::wait_until(
      [&] {
        {
          test_support::DragSource source(0, 0, {test_support::file_uri(path)});
          if (source.ready()) source.drop_at(dx + a.width * 2 / 3, dy + a.height / 2);
        }
        if (owner == Owner::this_process) {
          // The selection shows: Open, once.
          if (!test_support::wait_until(
                  [&] { return test_support::on_main_thread([&] { return selected_file(dialog); }) == path; },
                  std::chrono::seconds(30)))
            return false;
          return xdotool("windowfocus --sync " + std::to_string(dialog) + " key alt+o") && closed(kLong);
        }
        // Another process's selection cannot be read: one who presses Open too
        // soon presses it again.
        for (int press = 0; press < 10; ++press) {
          xdotool("windowfocus --sync " + std::to_string(dialog) + " key alt+o");
          if (closed(std::chrono::seconds(2))) return true;
        }
        return false;
      },
      std::chrono::seconds(300));
}

bool type_into_file_dialog(unsigned long dialog, const std::string& path) {
  const std::string focus = "windowfocus --sync " + std::to_string(dialog);
  // Each step once the dialog shows the last one in its entry, as a user
  // types on when the entry has caught up.
  if (!xdotool(focus + " key ctrl+l") ||
      !test_support::wait_until(
          [&] { return test_support::on_main_thread([&] { return focused_entry_text(dialog); }).has_value(); }, kLong))
    return false;
  if (!xdotool(focus + " key ctrl+a BackSpace") || !entry_shows(dialog, "")) return false;
  if (!xdotool({"windowfocus", "--sync", std::to_string(dialog), "type", "--delay", "20", path}) ||
      !entry_shows(dialog, path))
    return false;
  // Return in the entry opens the file, except while the dialog shows an
  // empty list of recent files (an account that has opened none yet): there
  // it does nothing, and a user presses Open.
  if (!xdotool(focus + " key Return") || !test_support::wait_for_input_handled()) return false;
  const auto open = test_support::on_main_thread([&] { return open_button_centre(dialog); });
  return !open || xdotool(mousemove(open->first, open->second) + " sleep 0.2 click 1");
}

}  // namespace vexa::e2e
