// A drag source for the tests, in a process of its own as a file manager
// would be: a 120 x 120 window at X, Y, raised above the others, that offers
// the given URIs as text/uri-list. It ends when its drag is over; with
// --many, it stays for more drags until it is ended.
// Usage: vexa_drag_source [--many] X Y URI...
//
// It tells its stages on standard output, one a line, so the hand that drags
// can wait for each instead of guessing how long the other side takes:
//   window N  its X window is N
//   ready     its window is mapped
//   begun     the drag has started (the pointer went past GTK's threshold)
//   accepted  the window under the pointer answered that it takes the drop
//   refused   ... answered that it does not
//   failed    the drop did not happen
//   ended     the drag is over
// A release before the target has answered cancels the drag, so the hand
// waits for "accepted" before it lets go.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<gchar*> uris;
bool many = false;
GdkDragAction told_action = static_cast<GdkDragAction>(0);
bool told_any = false;

void say(const char* word) {
  std::puts(word);
  std::fflush(stdout);
}

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  gtk_selection_data_set_uris(data, uris.data());
}

// The target's answers reach the context as its selected action; each
// change of it is told.
gboolean watch_answer(gpointer data) {
  auto* context = static_cast<GdkDragContext*>(data);
  if (!gdk_drag_context_get_dest_window(context)) return G_SOURCE_CONTINUE;
  const GdkDragAction action = gdk_drag_context_get_selected_action(context);
  if (!told_any || action != told_action) {
    told_any = true;
    told_action = action;
    say(action != 0 ? "accepted" : "refused");
  }
  return G_SOURCE_CONTINUE;
}

void on_drag_begin(GtkWidget*, GdkDragContext* context, gpointer) {
  say("begun");
  g_timeout_add_full(G_PRIORITY_DEFAULT, 10, watch_answer, g_object_ref(context), g_object_unref);
}

gboolean on_drag_failed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer) {
  say("failed");
  return FALSE;
}

void on_drag_end(GtkWidget*, GdkDragContext*, gpointer) {
  say("ended");
  told_any = false;
  if (!many) gtk_main_quit();
}

gboolean on_mapped(GtkWidget* window, GdkEvent*, gpointer) {
  GdkWindow* mapped = gtk_widget_get_window(window);
  gdk_window_raise(mapped);
  gdk_display_flush(gdk_window_get_display(mapped));
  say(("window " + std::to_string(GDK_WINDOW_XID(mapped))).c_str());
  say("ready");
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--many") == 0) {
    many = true;
    first = 2;
  }
  if (argc < first + 3) {
    std::fputs("usage: vexa_drag_source [--many] X Y URI...\n", stderr);
    return 2;
  }
  for (int i = first + 2; i < argc; ++i) uris.push_back(argv[i]);
  uris.push_back(nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "vexa-drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 120);
  gtk_window_move(GTK_WINDOW(window), std::atoi(argv[first]), std::atoi(argv[first + 1]));
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  static const GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_drag_data_get), nullptr);
  g_signal_connect(box, "drag-begin", G_CALLBACK(on_drag_begin), nullptr);
  g_signal_connect(box, "drag-failed", G_CALLBACK(on_drag_failed), nullptr);
  g_signal_connect(box, "drag-end", G_CALLBACK(on_drag_end), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // A drag that never comes must not leave the helper behind.
  g_timeout_add_seconds(
      many ? 1200 : 300,
      +[](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
