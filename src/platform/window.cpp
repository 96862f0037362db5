/*
 * Carries out window operations and queries on the main thread, where GTK has to be used,
 * whichever thread asks. Setters hand a small function to operate, which queues it when called
 * from elsewhere; getters use query, which waits for the answer. Both work on the shared
 * WindowHost and test its alive flag before touching the native widget. Scripts take the same road
 * as setters, but their result comes back later through a callback.
 */
#include "window.h"

#include "detail/main_thread_call.h"
#include "detail/window_host.h"
#include "event_loop.h"

#include <gdk/gdkx.h>

#include <cmath>

#include "detail/str_cat.h"

namespace vexa::platform {
namespace {

using detail::WindowHost;

std::string closed(const WindowHost& host) { return detail::str_cat("window ", host.label, " is closed"); }

// Runs an operation on the main thread: at once there, queued from elsewhere.
OpResult operate(const std::shared_ptr<WindowHost>& host, std::function<void(WindowHost&)> op) {
  // The flag is tested twice: here so that the caller gets an error, and again inside the task, as
  // the window may be destroyed while the task waits in the queue. In that second case the
  // operation is skipped, though the caller has already been told it was queued.
  if (!host->alive) return std::unexpected(closed(*host));
  return send_to_event_loop([host, op = std::move(op)] {
    if (host->alive) op(*host);
  });
}

template <class T>
std::expected<T, std::string> query(const std::shared_ptr<WindowHost>& host, std::function<T(WindowHost&)> q) {
  // Capturing by reference works only because the call waits for its result: `host` and `q` live
  // on the caller's stack.
  return detail::call_on_main_thread([&]() -> std::expected<T, std::string> {
    if (!host->alive) return std::unexpected(closed(*host));
    return q(*host);
  });
}

GtkWindow* gtk(WindowHost& h) { return GTK_WINDOW(h.window); }

// A shown modal dialog of `parent` (the file dialog), or null.
GtkWindow* modal_dialog_of(GtkWindow* parent) {
  // The caller owns the list but not the windows in it, so only the list is freed, and the
  // returned dialog is a borrowed pointer to be used at once.
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* at = toplevels; at && !found; at = at->next) {
    GtkWindow* w = GTK_WINDOW(at->data);
    if (gtk_window_get_transient_for(w) == parent && gtk_window_get_modal(w) && gtk_widget_get_visible(GTK_WIDGET(w)))
      found = w;
  }
  g_list_free(toplevels);
  return found;
}

// What X takes for a pair of window values: positions are 16-bit integers,
// sizes 1 to 32767; beyond them requests wrap or make the server allocate
// without bound.
struct XPair {
  const char* what;     // "size"
  const char* names;    // "width and height"
  const char* between;  // written between the two values
  int low, high;
};

constexpr XPair kSize{"size", "width and height", " x ", 1, 32767};
constexpr XPair kPosition{"position", "x and y", ", ", -32768, 32767};

// Both values rounded to the nearest integer (halves up), when each is finite
// and lies within the rule's range; otherwise the refusal, which names them.
std::expected<std::pair<int, int>, std::string> x_pair(const XPair& rule, double a, double b) {
  auto fits = [&rule](double value, int& out) {
    // Rounds 2.5 to 3 and -2.5 to -2. The range is tested after rounding, so a size of 0.5 passes
    // as 1 while 0.4 becomes 0 and is refused. The tests must come before the cast, as converting
    // NaN or a value outside int's range is undefined behaviour.
    const double rounded = std::floor(value + 0.5);
    if (!std::isfinite(rounded) || rounded < rule.low || rounded > rule.high) return false;
    out = static_cast<int>(rounded);
    return true;
  };
  std::pair<int, int> out;
  // One bad value refuses the pair, so a half-filled `out` is not returned.
  if (fits(a, out.first) && fits(b, out.second)) return out;
  return std::unexpected(detail::str_cat("invalid window ", rule.what, " ", a, rule.between, b, ": ", rule.names,
                                         " must be finite numbers from ", rule.low, " to ", rule.high));
}

}  // namespace

Window::Window(std::shared_ptr<detail::WindowHost> host) : host_(std::move(host)) {}

// The handle shares ownership of the host, so the label can still be read, and named in errors,
// after the native window is gone.
const std::string& Window::label() const { return host_->label; }
bool Window::is_alive() const { return host_->alive; }

OpResult Window::set_decorations(bool v) {
  return operate(host_, [v](WindowHost& h) { gtk_window_set_decorated(gtk(h), v); });
}

OpResult Window::set_fullscreen(bool v) {
  return operate(host_, [v](WindowHost& h) { v ? gtk_window_fullscreen(gtk(h)) : gtk_window_unfullscreen(gtk(h)); });
}

OpResult Window::set_always_on_top(bool v) {
  return operate(host_, [v](WindowHost& h) { gtk_window_set_keep_above(gtk(h), v); });
}

OpResult Window::set_ignore_cursor_events(bool v) {
  return operate(host_, [v](WindowHost& h) {
    if (v) {
      cairo_region_t* empty = cairo_region_create();
      gtk_widget_input_shape_combine_region(h.window, empty);
      cairo_region_destroy(empty);
    } else {
      gtk_widget_input_shape_combine_region(h.window, nullptr);
    }
    // Other X connections (the input threads) read the shape at once: a
    // flush only hands the request to the socket, and the server may still
    // answer another client's read of the shape first; a round trip makes it
    // done before this operation is.
    gdk_display_sync(gtk_widget_get_display(h.window));
  });
}

// A closed window is still reported, as with the other operations.
OpResult Window::set_shadow(bool) {
  if (!host_->alive) return std::unexpected(closed(*host_));
  return {};
}

OpResult Window::set_size(double width, double height) {
  // Checked on the calling thread, so the refusal reaches the caller even when the operation would
  // only be queued. A bad size is thus reported ahead of a closed window.
  auto size = x_pair(kSize, width, height);
  if (!size) return std::unexpected(size.error());
  // set_inner_size also renews the minimum and maximum hints of a window that is not resizable; a
  // plain resize would be held to the old size by them.
  return operate(host_, [size = *size](WindowHost& h) { detail::set_inner_size(h, size.first, size.second); });
}

OpResult Window::set_position(double x, double y) {
  auto at = x_pair(kPosition, x, y);
  if (!at) return std::unexpected(at.error());
  return operate(host_, [at = *at](WindowHost& h) { gtk_window_move(gtk(h), at.first, at.second); });
}

OpResult Window::show() {
  return operate(host_, [](WindowHost& h) { gtk_widget_show(h.window); });
}

OpResult Window::set_focus() {
  // Presenting maps the window: a hidden one (the overlay before its set-up
  // has shown it, or after a failed one) stays hidden. Presenting raises it
  // too: while it has a modal dialog up, the dialog is presented instead, as
  // a window manager gives a modal dialog the focus of its parent; else a
  // tile that finished opening meanwhile put the overlay over the dialog.
  return operate(host_, [](WindowHost& h) {
    if (!gtk_widget_get_visible(h.window)) return;
    GtkWindow* dialog = modal_dialog_of(gtk(h));
    gtk_window_present_with_time(dialog ? dialog : gtk(h), GDK_CURRENT_TIME);
  });
}

// GTK delivers the close request from the main loop later, so is_alive can still be true just
// after this succeeds.
OpResult Window::close() {
  return operate(host_, [](WindowHost& h) { gtk_window_close(gtk(h)); });
}

OpResult Window::start_dragging() {
  return operate(host_, [](WindowHost& h) {
    GdkDisplay* display = gtk_widget_get_display(h.window);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    // These are root-window coordinates, which is what the move drag expects.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(gtk(h), GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
  });
}

OpResult Window::toggle_maximize() {
  return operate(host_, [](WindowHost& h) {
    // The host's own flag is asked because a fixed size is made with size hints alone; GTK itself
    // still regards such a window as resizable.
    if (!h.resizable) return;
    gtk_window_is_maximized(gtk(h)) ? gtk_window_unmaximize(gtk(h)) : gtk_window_maximize(gtk(h));
  });
}

OpResult Window::set_icon(Icon icon) {
  auto checked = make_icon(icon.width, icon.height, std::move(icon.rgba));
  if (!checked) return std::unexpected(checked.error());
  // Shared so that copying the queued std::function does not copy the pixels.
  auto shared = std::make_shared<Icon>(std::move(*checked));
  return operate(host_, [shared](WindowHost& h) {
    // g_bytes_new copies the pixels. The pixbuf then holds the bytes and the window holds the
    // pixbuf, so both local references are dropped. A row takes four bytes a pixel: 128 for a
    // width of 32.
    GBytes* bytes = g_bytes_new(shared->rgba.data(), shared->rgba.size());
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(shared->width),
                                  static_cast<int>(shared->height), static_cast<int>(shared->width * 4));
    g_bytes_unref(bytes);
    gtk_window_set_icon(gtk(h), pixbuf);
    g_object_unref(pixbuf);
  });
}

std::expected<std::optional<Monitor>, std::string> Window::current_monitor() const {
  return query<std::optional<Monitor>>(host_, [](WindowHost& h) -> std::optional<Monitor> {
    GdkWindow* gdk_window = gtk_widget_get_window(h.window);
    GdkDisplay* display = gtk_widget_get_display(h.window);
    // A window not yet realized has no GdkWindow, so the primary monitor stands in; a display may
    // have none, which gives nullopt.
    GdkMonitor* monitor =
        gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window) : gdk_display_get_primary_monitor(display);
    if (!monitor) return std::nullopt;
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    // A logical 1280 x 720 monitor at scale 2 is reported as 2560 x 1440.
    return Monitor{area.x * scale, area.y * scale, static_cast<std::uint32_t>(area.width * scale),
                   static_cast<std::uint32_t>(area.height * scale), static_cast<double>(scale)};
  });
}

std::expected<double, std::string> Window::scale_factor() const {
  return query<double>(host_, [](WindowHost& h) { return static_cast<double>(gtk_widget_get_scale_factor(h.window)); });
}

std::expected<PhysicalSize, std::string> Window::inner_size() const {
  return query<PhysicalSize>(host_, [](WindowHost& h) {
    const int s = gtk_widget_get_scale_factor(h.window);
    int w = 0, hh = 0;
    gtk_window_get_size(gtk(h), &w, &hh);
    return PhysicalSize{static_cast<std::uint32_t>(w * s), static_cast<std::uint32_t>(hh * s)};
  });
}

std::expected<PhysicalPoint, std::string> Window::inner_position() const {
  return query<PhysicalPoint>(host_, [](WindowHost& h) {
    const int s = gtk_widget_get_scale_factor(h.window);
    int x = 0, y = 0;
    // Before the window is realized there is no origin to ask for, and the answer is 0, 0.
    if (GdkWindow* gw = gtk_widget_get_window(h.window)) gdk_window_get_origin(gw, &x, &y);
    return PhysicalPoint{x * s, y * s};
  });
}

std::expected<bool, std::string> Window::is_visible() const {
  return query<bool>(host_, [](WindowHost& h) { return static_cast<bool>(gtk_widget_get_visible(h.window)); });
}
std::expected<bool, std::string> Window::is_decorated() const {
  return query<bool>(host_, [](WindowHost& h) { return static_cast<bool>(gtk_window_get_decorated(gtk(h))); });
}

std::expected<std::uint64_t, std::string> Window::native_handle() const {
  return query<std::uint64_t>(host_, [](WindowHost& h) {
    // Realizing creates the X window without showing it; a hidden window can therefore give its id
    // too.
    gtk_widget_realize(h.window);
    return static_cast<std::uint64_t>(GDK_WINDOW_XID(gtk_widget_get_window(h.window)));
  });
}

std::expected<std::uint64_t, std::string> Window::webview_native_handle() const {
  return query<std::uint64_t>(host_, [](WindowHost& h) {
    GtkWidget* view = GTK_WIDGET(h.webview);
    gtk_widget_realize(view);
    GdkWindow* gw = gtk_widget_get_window(view);
    // A GDK child window may exist only inside GDK and draw on its parent's X window; this gives
    // it an X window of its own before the id is read.
    gdk_window_ensure_native(gw);
    return static_cast<std::uint64_t>(GDK_WINDOW_XID(gw));
  });
}

void Window::on_window_event(std::function<void(const WindowEvent&)> listener) {
  // WindowHost::dispatch copies the list under this mutex and calls the listeners after releasing
  // it, so a listener may register another one, which hears events from the next dispatch on.
  std::lock_guard lock(host_->listeners_mutex);
  host_->listeners.push_back(std::move(listener));
}

namespace {
// Carries `done` through WebKit's untyped user data. run_script allocates it, and on_script_done
// takes ownership first, so it is freed on each way out.
struct ScriptCall {
  std::function<void(std::expected<std::string, std::string>)> done;
};
void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    std::string text = error ? error->message : "script failed";
    if (error) g_error_free(error);
    call->done(std::unexpected(text));
    return;
  }
  // Stays "null" for undefined, and also when the conversion to JSON yields no text.
  std::string json = "null";
  if (!jsc_value_is_undefined(value)) {
    if (gchar* text = jsc_value_to_json(value, 0)) {
      json = text;
      g_free(text);
    }
  }
  g_object_unref(value);
  call->done(json);
}
}  // namespace

void Window::run_script(std::string body, std::function<void(std::expected<std::string, std::string>)> done) {
  // Both the queued operation and the failure path below need the callback, so they share it.
  auto shared_done = std::make_shared<decltype(done)>(std::move(done));
  auto sent = operate(host_, [body = std::move(body), shared_done](WindowHost& h) {
    // The four nulls mean no arguments, the page's own script world, no source address and no
    // cancellation. The callback is moved out, which is fine as the operation runs once.
    webkit_web_view_call_async_javascript_function(h.webview, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, nullptr, nullptr, on_script_done,
                                                   new ScriptCall{std::move(*shared_done)});
  });
  // Posted rather than called here, so `done` runs on the main thread even if the caller is on
  // another.
  if (!sent) post_main_thread_task([shared_done, error = sent.error()] { (*shared_done)(std::unexpected(error)); });
}

}  // namespace vexa::platform
