#include "detail/window_host.h"

#include "detail/app_core.h"
#include "detail/drag_drop.h"
#include "detail/events.h"
#include "detail/ipc.h"
#include "detail/uri_scheme.h"
#include "url_opener.h"
#include "window.h"

namespace vexa::platform::detail {
namespace {

GdkPixbuf* pixbuf_from_icon(const Icon& icon) {
  auto* copy = new std::vector<std::uint8_t>(icon.rgba);
  return gdk_pixbuf_new_from_data(
      copy->data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width), static_cast<int>(icon.height),
      static_cast<int>(icon.width * 4), [](guchar*, gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
      copy);
}

// Start every paint of the webview's native window from transparent, before
// WebKit draws (its draw handler runs last); else stale pixels build up.
gboolean clear_before_draw(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

// WebKit's compositor (software OpenGL here) redraws every layer of the page
// for any change unless told to use the damage it already tracks; a time
// label's tick then cost a whole-screen composite. Not for a transparent
// window: each of its paints starts from transparent (clear_before_draw), and
// WebKit then draws only the damaged part, so the rest of the page (a tile's
// frame, its close button, the side panel) vanished from the screen.
void composite_only_damage(WebKitWebView* webview) {
  WebKitSettings* settings = webkit_web_view_get_settings(webview);
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (std::string_view(webkit_feature_get_identifier(feature)) == "UseDamagingInformationForCompositing")
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
  }
  webkit_feature_list_unref(features);
}

// Only our own origin may load, in any frame; about:blank and srcdoc frames
// inherit their parent's origin. Links aimed at a new window go to the opener.
// A reload or a history step would start the page again from nothing while
// the native tiles it controls play on, whatever asked for it (keys, the
// back and forward mouse buttons, a script), so neither is let through.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view target = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    if (AppCore* core = app_core()) (void)open_url(core->context.capability, target);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
  const bool restarts = kind == WEBKIT_NAVIGATION_TYPE_RELOAD || kind == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD;
  if (!restarts && (is_app_origin(target) || target == "about:blank" || target == "about:srcdoc")) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// The program has no context menu; the webview's own one (Back, Forward,
// Stop, Reload) never opens.
gboolean refuse_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto* host = static_cast<WindowHost*>(data);
  const int scale = gtk_widget_get_scale_factor(widget);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
  if (width != host->last_width || height != host->last_height) {
    host->last_width = width;
    host->last_height = height;
    host->dispatch(Resized{width * scale, height * scale});
  }
  if (event->x != host->last_x || event->y != host->last_y) {
    host->last_x = event->x;
    host->last_y = event->y;
    host->dispatch(Moved{event->x * scale, event->y * scale});
  }
  return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<WindowHost*>(data)->dispatch(Focused{true});
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<WindowHost*>(data)->dispatch(Focused{false});
  return FALSE;
}

void on_scale_changed(GObject* object, GParamSpec*, gpointer data) {
  GtkWidget* widget = GTK_WIDGET(object);
  const int scale = gtk_widget_get_scale_factor(widget);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
  static_cast<WindowHost*>(data)->dispatch(
      ScaleFactorChanged{static_cast<double>(scale), width * scale, height * scale});
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* host = static_cast<WindowHost*>(data);
  host->alive = false;
  AppCore* core = app_core();
  if (!core) return;
  forget_window_subscriptions(*core, host->label);
  std::shared_ptr<WindowHost> keep;  // released after the lock
  bool last = false;
  {
    std::lock_guard lock(core->windows_mutex);
    if (auto it = core->windows.find(host->label); it != core->windows.end() && it->second.get() == host) {
      keep = it->second;
      core->windows.erase(it);
    }
    last = core->windows.empty();
  }
  if (last && gtk_main_level() > 0) gtk_main_quit();
}

// Keeps the host alive for as long as `object` exists.
void hold_host(GObject* object, const std::shared_ptr<WindowHost>& host) {
  g_object_set_data_full(object, "vexa-window-host", new std::shared_ptr<WindowHost>(host),
                         [](gpointer p) { delete static_cast<std::shared_ptr<WindowHost>*>(p); });
}

}  // namespace

void WindowHost::dispatch(const WindowEvent& event) {
  std::vector<std::function<void(const WindowEvent&)>> copy;
  {
    std::lock_guard lock(listeners_mutex);
    copy = listeners;
  }
  for (auto& listener : copy) listener(event);
}

void set_inner_size(WindowHost& host, int width, int height) {
  GtkWindow* window = GTK_WINDOW(host.window);
  // GTK's own non-resizable mode sizes the window from the webview's content
  // size, which never shrinks; size hints leave the size to us.
  if (!host.resizable) {
    GdkGeometry fixed{};
    fixed.min_width = fixed.max_width = width;
    fixed.min_height = fixed.max_height = height;
    gtk_window_set_geometry_hints(window, nullptr, &fixed,
                                  static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  }
  gtk_window_set_default_size(window, width, height);
  gtk_window_resize(window, width, height);
}

std::shared_ptr<WindowHost> create_window_host(const WindowDefinition& definition) {
  AppCore* core = app_core();
  auto host = std::make_shared<WindowHost>();
  host->label = definition.label;

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  host->window = GTK_WIDGET(window);
  gtk_window_set_title(window, definition.title.c_str());
  gtk_window_set_decorated(window, definition.decorations);
  host->resizable = definition.resizable;
  set_inner_size(*host, static_cast<int>(definition.width), static_cast<int>(definition.height));
  if (definition.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (core && core->context.default_icon.width > 0) {
    GdkPixbuf* icon = pixbuf_from_icon(core->context.default_icon);
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
  }
  if (definition.transparent) {
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(host->window)))
      gtk_widget_set_visual(host->window, rgba);
    gtk_widget_set_app_paintable(host->window, TRUE);
  }

  WebKitUserContentManager* content = create_bridge_content_manager(*host);
  host->webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", core ? core->web_context : nullptr,
                                               "user-content-manager", content, nullptr));
  g_object_unref(content);
  if (definition.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(host->webview, &clear);
    g_signal_connect(host->webview, "draw", G_CALLBACK(clear_before_draw), nullptr);
  } else {
    composite_only_damage(host->webview);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(host->webview));
  g_signal_connect(host->webview, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  g_signal_connect(host->webview, "context-menu", G_CALLBACK(refuse_context_menu), nullptr);
  install_drag_drop(*host);

  WindowHost* raw = host.get();
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), raw);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), raw);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out), raw);
  g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_changed), raw);
  // The registry holds the host until this handler removes it; the window's
  // destruction goes on to destroy the webview, whose handlers (drag and drop,
  // the bridge) still reach the host, so both widgets hold it until they are
  // finalized.
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), raw);
  hold_host(G_OBJECT(window), host);
  hold_host(G_OBJECT(host->webview), host);

  gtk_widget_show(GTK_WIDGET(host->webview));
  gtk_widget_realize(host->window);
  gtk_widget_realize(GTK_WIDGET(host->webview));
  if (definition.transparent) {
    // A native X child window of its own, which the overlay composites.
    gdk_window_ensure_native(gtk_widget_get_window(GTK_WIDGET(host->webview)));
  }
  webkit_web_view_load_uri(host->webview, app_url(definition.url).c_str());
  if (definition.visible) gtk_widget_show(host->window);
  return host;
}

}  // namespace vexa::platform::detail
