#include "drag_source.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace vexa::test_support {

namespace {

// The offered URIs as GTK wants them; owned by the source widget.
struct Offer {
  std::vector<std::string> uris;
  std::vector<gchar*> list;
};

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer user) {
  gtk_selection_data_set_uris(data, static_cast<Offer*>(user)->list.data());
}

}  // namespace

unsigned long show_drag_source(int x, int y, int size, std::vector<std::string> uris) {
  auto* offer = new Offer{std::move(uris), {}};
  for (auto& uri : offer->uris) offer->list.push_back(uri.data());
  offer->list.push_back(nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), size, size);
  gtk_window_move(GTK_WINDOW(window), x, y);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  static const GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_drag_data_get), offer);
  g_object_set_data_full(G_OBJECT(box), "vexa-test-offer", offer, [](gpointer p) { delete static_cast<Offer*>(p); });
  gtk_widget_show_all(window);
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (!gdk_window) return 0;
  gdk_window_raise(gdk_window);
  gdk_display_flush(gdk_window_get_display(gdk_window));
  return GDK_WINDOW_XID(gdk_window);
}

std::string file_uri(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string out = uri ? uri : "";
  g_free(uri);
  return out;
}

}  // namespace vexa::test_support
