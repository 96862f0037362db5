/*
 * Fetches WebKit's picture of a page for a caller on another thread. page_snapshot posts a task to
 * the main thread and blocks on a future; the task finds the web view and starts an asynchronous
 * snapshot, whose callback copies the pixels and fulfils the promise. The promise is on the heap
 * because it must outlive the task, and whichever branch answers deletes it.
 */
#include "page_snapshot.h"

#include "platform/event_loop.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <future>

namespace vexa::test_support {
namespace {

// Goes from the X window id to the GDK window, from there to the widget kept as its user data, and
// then to that widget's child. A step that finds nothing, or another kind of widget, gives null.
WebKitWebView* webview_of(platform::Window window) {
  auto xid = window.native_handle();
  if (!xid) return nullptr;
  GdkWindow* gdk_window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), static_cast<::Window>(*xid));
  gpointer widget = nullptr;
  if (gdk_window) gdk_window_get_user_data(gdk_window, &widget);
  if (!widget || !GTK_IS_BIN(widget)) return nullptr;
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
  return child && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

// Takes only ARGB32 image surfaces, whose four bytes a pixel fit the 32-bit words of PageImage.
std::optional<PageImage> copy_surface(cairo_surface_t* surface) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return std::nullopt;
  cairo_surface_flush(surface);
  PageImage out;
  out.width = cairo_image_surface_get_width(surface);
  out.height = cairo_image_surface_get_height(surface);
  // The stride is in bytes and may exceed width * 4, so rows are copied one at a time to leave any
  // padding out.
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int row = 0; row < out.height; ++row)
    std::memcpy(&out.argb[static_cast<std::size_t>(row) * out.width], data + static_cast<std::size_t>(row) * stride,
                static_cast<std::size_t>(out.width) * 4);
  return out;
}

void on_snapshot(GObject* source, GAsyncResult* result, gpointer data) {
  auto* answer = static_cast<std::promise<std::optional<PageImage>>*>(data);
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
  // A failed snapshot gives a null surface, which copy_surface turns into none, so the waiting
  // thread is still answered.
  answer->set_value(copy_surface(surface));
  if (surface) cairo_surface_destroy(surface);
  delete answer;
}

}  // namespace

std::optional<PageImage> page_snapshot(platform::Window window) {
  auto* answer = new std::promise<std::optional<PageImage>>();
  auto future = answer->get_future();
  platform::post_main_thread_task([window, answer] {
    WebKitWebView* view = webview_of(window);
    if (!view) {
      answer->set_value(std::nullopt);
      delete answer;
      return;
    }
    webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND,
                                 nullptr, on_snapshot, answer);
  });
  return future.get();
}

}  // namespace vexa::test_support
