#include "overlay_compositing.h"

#include "platform/x11/overlay_compositor.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace vexa::platform {
namespace {

constexpr const char* kCompositorKey = "vexa-overlay-compositor";

// What one toplevel keeps: its compositor once started, and the signal
// handlers that start it and follow GTK's own paints.
struct Compositing {
  x11::WindowId toplevel = 0;
  std::optional<x11::OverlayCompositor> compositor;
  gulong map_handler = 0;
};

using CompositingRef = std::shared_ptr<Compositing>;

void start_compositor(GtkWidget* widget, Compositing& state) {
  if (state.compositor) return;
  if (state.map_handler) {
    g_signal_handler_disconnect(widget, state.map_handler);
    state.map_handler = 0;
  }
  // Our own requests (the map) must reach the server before the compositor's
  // connection reads the tree.
  gdk_display_sync(gtk_widget_get_display(widget));
  auto started = x11::OverlayCompositor::start(state.toplevel);
  if (!started) {
    std::fprintf(stderr, "overlay compositor failed: %s\n", started.error().text.c_str());
    return;
  }
  state.compositor.emplace(std::move(*started));
}

gboolean on_map_event(GtkWidget* widget, GdkEvent*, gpointer data) {
  start_compositor(widget, **static_cast<CompositingRef*>(data));
  return FALSE;
}

// An area GTK painted on the toplevel's own window, in its pixels.
struct Repaint {
  CompositingRef state;
  int x, y, width, height;
};

// Runs once GDK has flushed the paint of the toplevel that asked for it.
gboolean repaint_after_gtk(gpointer data) {
  auto* r = static_cast<Repaint*>(data);
  if (r->state->compositor) r->state->compositor->request_repaint(r->x, r->y, r->width, r->height);
  return G_SOURCE_REMOVE;
}

// GTK's paint of the toplevel's own window covers what the compositor put
// there: that area is composited again. Paints of the page's native window
// (a child) reach the compositor as damage of that child instead.
gboolean on_toplevel_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  GdkWindow* own = gtk_widget_get_window(widget);
  if (!gtk_cairo_should_draw_window(cr, own)) return FALSE;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const int scale = gdk_window_get_scale_factor(own);
  const int x = static_cast<int>(std::floor(x1)) * scale, y = static_cast<int>(std::floor(y1)) * scale;
  auto* repaint = new Repaint{*static_cast<CompositingRef*>(data), x, y, static_cast<int>(std::ceil(x2)) * scale - x,
                              static_cast<int>(std::ceil(y2)) * scale - y};
  g_idle_add_full(G_PRIORITY_LOW, repaint_after_gtk, repaint, [](gpointer p) { delete static_cast<Repaint*>(p); });
  return FALSE;
}

// The X window goes with the GdkWindow: stop compositing before that.
void on_unrealize(GtkWidget*, gpointer data) { (*static_cast<CompositingRef*>(data))->compositor.reset(); }

void delete_ref(gpointer data, GClosure*) { delete static_cast<CompositingRef*>(data); }

}  // namespace

std::expected<void, std::string> composite_children_when_viewable(const Window& window) {
  auto xid = window.native_handle();
  if (!xid) return std::unexpected(xid.error());
  GdkWindow* gdk_window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), static_cast<::Window>(*xid));
  gpointer user_data = nullptr;
  if (gdk_window) gdk_window_get_user_data(gdk_window, &user_data);
  if (!user_data || !GTK_IS_WINDOW(user_data))
    return std::unexpected(std::string("window ") + window.label() + " has no native toplevel");
  GtkWidget* widget = GTK_WIDGET(user_data);
  if (g_object_get_data(G_OBJECT(widget), kCompositorKey)) return {};

  auto state = std::make_shared<Compositing>();
  state->toplevel = static_cast<x11::WindowId>(*xid);
  g_object_set_data_full(G_OBJECT(widget), kCompositorKey, new CompositingRef(state),
                         [](gpointer p) { delete static_cast<CompositingRef*>(p); });
  g_signal_connect_data(widget, "draw", G_CALLBACK(on_toplevel_draw), new CompositingRef(state), delete_ref,
                        G_CONNECT_AFTER);
  g_signal_connect_data(widget, "unrealize", G_CALLBACK(on_unrealize), new CompositingRef(state), delete_ref,
                        GConnectFlags(0));
  if (gdk_window_is_viewable(gtk_widget_get_window(widget))) {
    start_compositor(widget, *state);
  } else {
    state->map_handler = g_signal_connect_data(widget, "map-event", G_CALLBACK(on_map_event), new CompositingRef(state),
                                               delete_ref, GConnectFlags(0));
  }
  return {};
}

}  // namespace vexa::platform
