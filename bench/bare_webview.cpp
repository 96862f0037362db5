// The baseline of bench_first_paint: a bare WebKitGTK window of the
// launcher's size (520 x 700, undecorated) showing a static page at once,
// with text in the launcher's scripts (Japanese and Latin), so that both
// load the same fonts.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bench-bare-webview");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 520, 700);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget* webview = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), webview);
  webkit_web_view_load_html(
      WEBKIT_WEB_VIEW(webview),
      "<!doctype html><body style='margin:0;background:#241020;color:#fff;font:16px sans-serif'>"
      "<h1 style='padding:24px'>静的なページ</h1><p style='padding:0 24px'>このあとは何も読み込まない。"
      "A static page: nothing loads after this text.</p></body>",
      nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
