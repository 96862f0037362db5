#include "detail/drag_drop.h"

#include "detail/app_core.h"
#include "detail/events.h"
#include "page_path.h"

#include <nlohmann/json.hpp>

#include <tuple>
#include <utility>

namespace vexa::platform::detail {
namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

PhysicalPosition physical(WindowHost& host, double x, double y) {
  const double scale = gtk_widget_get_scale_factor(GTK_WIDGET(host.webview));
  return {x * scale, y * scale};
}

// Reports to the window's listeners and to the page's onDragDropEvent handlers.
void report(WindowHost& host, const WindowEvent& event) {
  host.dispatch(event);
  nlohmann::json payload;
  auto position = [](const PhysicalPosition& p) { return nlohmann::json{{"x", p.x}, {"y", p.y}}; };
  auto texts = [](const std::vector<std::string>& paths) {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& path : paths) list.push_back(page_path(path));
    return list;
  };
  if (auto* e = std::get_if<DragEnter>(&event)) {
    payload = {{"type", "enter"}, {"paths", texts(e->paths)}, {"position", position(e->position)}};
  } else if (auto* o = std::get_if<DragOver>(&event)) {
    payload = {{"type", "over"}, {"position", position(o->position)}};
  } else if (auto* d = std::get_if<DragDrop>(&event)) {
    payload = {{"type", "drop"}, {"paths", texts(d->paths)}, {"position", position(d->position)}};
  } else {
    payload = {{"type", "leave"}};
  }
  if (AppCore* core = app_core())
    (void)emit_event(*core, host.label, "vexa://drag-drop",
                     payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void cancel_pending_leave(WindowHost& host) {
  if (host.drag.pending_leave) {
    g_source_remove(host.drag.pending_leave);
    host.drag.pending_leave = 0;
  }
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  cancel_pending_leave(host);
  host.drag.x = x;
  host.drag.y = y;
  if (gtk_drag_dest_find_target(widget, context, nullptr) == GDK_NONE) {
    gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    return TRUE;
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  if (!host.drag.entered) {
    // Enter carries the paths, which arrive with the data.
    if (!host.drag.data_requested) {
      host.drag.data_requested = true;
      gtk_drag_get_data(widget, context, uri_list_atom(), time);
    }
  } else {
    report(host, DragOver{physical(host, x, y)});
  }
  return TRUE;
}

gboolean finish_leave(gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  host.drag.pending_leave = 0;
  const bool was_entered = host.drag.entered;
  host.drag = DragState{};
  if (was_entered) report(host, DragLeave{});
  return G_SOURCE_REMOVE;
}

void on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // GTK sends leave before drop; wait one turn to learn which it is.
  cancel_pending_leave(host);
  host.drag.pending_leave = g_idle_add(finish_leave, &host);
}

// Where the pointer is in `widget`, or (x, y) when that cannot be told. An
// XDND drop carries no position of its own, only the last one the source
// sent, and GTK's drag source drops the moves made while it waits for our
// answer to the one before: with a busy main thread that point lies back on
// the drag's path, however long the hand rested before letting go.
std::pair<gint, gint> pointer_in(GtkWidget* widget, GdkDragContext* context, gint x, gint y) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  GdkWindow* window = gtk_widget_get_window(toplevel);
  GdkDevice* pointer = gdk_drag_context_get_device(context);
  gint tx = 0, ty = 0, wx = x, wy = y;
  if (!window || !pointer) return {x, y};
  gdk_window_get_device_position(window, pointer, &tx, &ty, nullptr);
  if (!gtk_widget_translate_coordinates(toplevel, widget, tx, ty, &wx, &wy)) return {x, y};
  return {wx, wy};
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  cancel_pending_leave(host);
  host.drag.dropping = true;
  std::tie(host.drag.x, host.drag.y) = pointer_in(widget, context, x, y);
  gtk_drag_get_data(widget, context, uri_list_atom(), time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint time,
             gpointer data) {
  auto& host = *static_cast<WindowHost*>(data);
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths;
  if (gtk_selection_data_get_length(selection) > 0) {
    const auto* raw = reinterpret_cast<const char*>(gtk_selection_data_get_data(selection));
    paths =
        uri_list_to_paths(std::string_view(raw, static_cast<std::size_t>(gtk_selection_data_get_length(selection))));
  }
  const PhysicalPosition at = physical(host, host.drag.x, host.drag.y);
  if (host.drag.dropping) {
    host.drag = DragState{};
    report(host, DragDrop{std::move(paths), at});
    gtk_drag_finish(context, TRUE, FALSE, time);
    return;
  }
  if (!host.drag.entered) {
    host.drag.entered = true;
    report(host, DragEnter{std::move(paths), at});
  }
}

void on_destroy(GtkWidget*, gpointer data) { cancel_pending_leave(*static_cast<WindowHost*>(data)); }

}  // namespace

std::vector<std::string> uri_list_to_paths(std::string_view uri_list) {
  std::vector<std::string> paths;
  while (!uri_list.empty()) {
    const auto end = uri_list.find('\n');
    std::string_view line = uri_list.substr(0, end);
    uri_list = end == std::string_view::npos ? std::string_view{} : uri_list.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::string uri(line);
    if (gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr)) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  return paths;
}

void install_drag_drop(WindowHost& host) {
  GtkWidget* view = GTK_WIDGET(host.webview);
  // Replace WebKit's drop target (which would load a dropped file) with ours.
  static const GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_dest_set(view, static_cast<GtkDestDefaults>(0), targets, 1, GDK_ACTION_COPY);
  // Connected handlers run before WebKit's class handlers and stop the emission.
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), &host);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), &host);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), &host);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), &host);
  g_signal_connect(view, "destroy", G_CALLBACK(on_destroy), &host);
}

}  // namespace vexa::platform::detail
