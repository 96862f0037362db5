#include "file_dialog.h"

#include "app_harness.h"
#include "drag_source.h"
#include "pointer.h"
#include "wait_until.h"

#include <gtk/gtk.h>

#include "x_state.h"  // after GTK: Xlib defines macros such as None and Bool

#include <gdk/gdkx.h>

#include <optional>

namespace vexa::e2e {
namespace {

constexpr auto kLong = test_support::kPatience;

// The text of the entry that has the keyboard in this process's window
// `dialog`; none when that is no entry (main thread).
std::optional<std::string> focused_entry_text(::Window dialog) {
  GList *toplevels = gtk_window_list_toplevels();
  std::optional<std::string> text;
  for (GList *at = toplevels; at; at = at->next) {
    GtkWindow *window = GTK_WINDOW(at->data);
    GdkWindow *native = gtk_widget_get_window(GTK_WIDGET(window));
    if (!native || !GDK_IS_X11_WINDOW(native) || gdk_x11_window_get_xid(native) != dialog) continue;
    GtkWidget *focus = gtk_window_get_focus(window);
    if (focus && GTK_IS_ENTRY(focus)) text = gtk_entry_get_text(GTK_ENTRY(focus));
  }
  g_list_free(toplevels);
  return text;
}

bool entry_shows(::Window dialog, const std::string &want) {
  return test_support::wait_until(
      [&] { return test_support::on_main_thread([&] { return focused_entry_text(dialog); }) == want; }, kLong);
}

}  // namespace

unsigned long wait_for_file_dialog(const test_support::XConnection &x) {
  ::Window dialog = 0;
  test_support::wait_until([&] { return (dialog = x.mapped_window_named(kFileDialogTitle)) != 0; }, kLong);
  return dialog;
}

bool choose_in_file_dialog(const test_support::XConnection &x, const std::string &path) {
  const ::Window dialog = wait_for_file_dialog(x);
  if (!dialog) return false;
  const auto [dx, dy] = x.root_position(dialog);
  const XWindowAttributes a = x.attributes(dialog);
  // The dialog selects a dropped file once it has listed its folder; a user
  // who sees nothing selected drops the file again, and one who presses Open
  // too soon presses it again.
  return test_support::wait_until([&] {
    {
      DragSource source(0, 0, {test_support::file_uri(path)});
      if (source.ready()) source.drop_at(dx + a.width * 2 / 3, dy + a.height / 2);
    }
    for (int press = 0; press < 10; ++press) {
      xdotool("windowfocus --sync " + std::to_string(dialog) + " key alt+o");
      if (test_support::wait_until([&] { return x.mapped_window_named(kFileDialogTitle) == 0; },
                                   std::chrono::seconds(2)))
        return true;
    }
    return false;
  }, std::chrono::seconds(120));
}

bool type_into_file_dialog(unsigned long dialog, const std::string &path) {
  const std::string focus = "windowfocus --sync " + std::to_string(dialog);
  // Each step once the dialog shows the last one in its entry, as a user
  // types on when the entry has caught up.
  if (!xdotool(focus + " key ctrl+l") || !test_support::wait_until([&] {
        return test_support::on_main_thread([&] { return focused_entry_text(dialog); }).has_value();
      }, kLong))
    return false;
  if (!xdotool(focus + " key ctrl+a BackSpace") || !entry_shows(dialog, "")) return false;
  if (!xdotool({"windowfocus", "--sync", std::to_string(dialog), "type", "--delay", "20", path}) ||
      !entry_shows(dialog, path))
    return false;
  return xdotool(focus + " key Return");
}

}  // namespace vexa::e2e
