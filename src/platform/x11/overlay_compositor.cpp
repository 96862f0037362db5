/*
 * Paints the children of the overlay window into it by hand, blending those with an alpha channel.
 * Children are redirected off screen, so they show only once the compositor draws them. X events
 * and repaint requests add areas to one pending region; a single thread drains events, merges
 * requests, and then repaints only that region, first into a back buffer and then onto the
 * overlay. init() must succeed before the thread starts, and after that the drawing state belongs
 * to the thread until the destructor has joined it. Other threads only append to a locked list and
 * wake it.
 */
#include "overlay_compositor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrender.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "x_display.h"

namespace vexa::x11 {
namespace {

// One direct child of the overlay as the compositor tracks it.
struct Child {
  int x = 0, y = 0;
  int width = 0, height = 0, border = 0;
  bool input_only = false;
  bool mapped = false;
  Visual* visual = nullptr;
  Damage damage = 0;
  Pixmap pixmap = 0;  // the child's off-screen contents, bound while mapped
  Picture picture = 0;
  bool argb = false;
  bool needs_bind = false;
};

}  // namespace

// Stays at one heap address, because the thread holds a raw pointer to it. display is declared
// before dpy, which is read from it, and is destroyed last.
struct OverlayCompositor::Engine {
  XDisplay display;
  Display* dpy;
  Window overlay;
  int damage_event_base = 0;
  bool overlay_viewable = false;
  int width = 0, height = 0;
  Picture overlay_picture = 0;
  Pixmap back_pixmap = 0;
  Picture back_picture = 0;
  // pending is the area to repaint, in overlay coordinates; scratch holds a region only within one
  // step. Both live in the server, so have_pending notes here whether there is work.
  XserverRegion pending = 0, scratch = 0;
  bool have_pending = false;
  std::unordered_map<Window, Child> children;
  std::vector<Window> stacking;  // bottom first
  bool stacking_dirty = true;
  std::atomic<bool> stop{false};
  std::mutex requests_mutex;
  std::vector<XRectangle> requested;  // areas to repaint, from other threads
  std::thread thread;

  Engine(XDisplay&& connection, Window overlay_window)
      : display(std::move(connection)), dpy(display.get()), overlay(overlay_window) {}

  // Also runs after a failed init(), when the thread does not exist and some handles are still 0.
  // The thread goes first, since it uses the same connection and children.
  ~Engine() {
    if (thread.joinable()) {
      stop = true;
      display.wake();
      thread.join();
    }
    // Errors here (the overlay or a child already gone) are dropped by the
    // connection's trap.
    for (auto& [window, child] : children) {
      unbind(child);
      if (child.damage) XDamageDestroy(dpy, child.damage);
    }
    if (overlay_picture) XRenderFreePicture(dpy, overlay_picture);
    free_back_buffer();
    if (pending) XFixesDestroyRegion(dpy, pending);
    if (scratch) XFixesDestroyRegion(dpy, scratch);
    XCompositeUnredirectSubwindows(dpy, overlay, CompositeRedirectManual);
    XSync(dpy, False);
  }

  void add_area(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    XRectangle rect{static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(w),
                    static_cast<unsigned short>(h)};
    XFixesSetRegion(dpy, scratch, &rect, 1);
    XFixesUnionRegion(dpy, pending, pending, scratch);
    have_pending = true;
  }
  // A 100 x 50 child with border 2 covers 104 x 54.
  void add_child_area(const Child& c) { add_area(c.x, c.y, c.width + 2 * c.border, c.height + 2 * c.border); }
  void add_everything() { add_area(0, 0, width, height); }

  void free_back_buffer() {
    if (back_picture) XRenderFreePicture(dpy, back_picture);
    if (back_pixmap) XFreePixmap(dpy, back_pixmap);
    back_picture = 0;
    back_pixmap = 0;
  }
  // The new buffer has no defined contents, so callers mark everything for repaint afterwards. A
  // pixmap of size 0 is an X error, hence the minimum of 1.
  void make_back_buffer() {
    free_back_buffer();
    back_pixmap = XCreatePixmap(dpy, overlay, std::max(width, 1), std::max(height, 1), 32);
    back_picture =
        XRenderCreatePicture(dpy, back_pixmap, XRenderFindStandardFormat(dpy, PictStandardARGB32), 0, nullptr);
  }

  // Zeroed handles make a second call do nothing and let paint() skip the child.
  void unbind(Child& c) {
    if (c.picture) XRenderFreePicture(dpy, c.picture);
    if (c.pixmap) XFreePixmap(dpy, c.pixmap);
    c.picture = 0;
    c.pixmap = 0;
  }

  // Names the child's current off-screen pixmap. The server gives a child a
  // new pixmap when it is mapped and when it is resized, so this runs again
  // after either; naming fails unless the child is viewable, hence only once
  // the overlay itself is.
  void bind(Child& c, Window window) {
    unbind(c);
    if (c.input_only || !c.mapped || !overlay_viewable) return;
    c.needs_bind = false;
    XRenderPictFormat* format = XRenderFindVisualFormat(dpy, c.visual);
    if (!format) return;
    // Xlib chooses both ids itself, so they are nonzero even if the server refuses; only the check
    // tells.
    auto named = display.checked([&] {
      c.pixmap = XCompositeNameWindowPixmap(dpy, window);
      XRenderPictureAttributes attributes{};
      attributes.subwindow_mode = IncludeInferiors;
      c.picture = XRenderCreatePicture(dpy, c.pixmap, format, CPSubwindowMode, &attributes);
    });
    // The child can vanish or be unmapped between its event and this
    // request; its next map or resize binds it again.
    if (!named) unbind(c);
    c.argb = format->type == PictTypeDirect && format->direct.alphaMask != 0;
  }

  // Starts tracking a window from its current attributes, which may be newer than the event that
  // named it. One that is already tracked is left alone, and one that is gone is not added.
  void add_child(Window window) {
    if (children.contains(window)) return;
    XWindowAttributes attributes;
    Status status = 0;
    if (!display.checked([&] { status = XGetWindowAttributes(dpy, window, &attributes); }) || !status) return;
    Child c;
    c.x = attributes.x;
    c.y = attributes.y;
    c.width = attributes.width;
    c.height = attributes.height;
    c.border = attributes.border_width;
    c.input_only = attributes.c_class == InputOnly;
    // A mapped child of an unmapped overlay is IsUnviewable, and counts as mapped.
    c.mapped = attributes.map_state != IsUnmapped;
    c.visual = attributes.visual;
    // Reports when the damage turns non-empty and then stays silent until handle() subtracts it.
    if (!c.input_only) c.damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
    c.needs_bind = c.mapped;
    if (c.mapped) add_child_area(c);
    children.emplace(window, c);
    stacking_dirty = true;
  }

  void remove_child(Window window, bool destroyed) {
    auto it = children.find(window);
    if (it == children.end()) return;
    Child& c = it->second;
    if (c.mapped) add_child_area(c);
    unbind(c);
    // The server frees a window's Damage with the window.
    if (c.damage && !destroyed) XDamageDestroy(dpy, c.damage);
    children.erase(it);
    stacking_dirty = true;
  }

  // Only updates the tracked state and the pending area. Painting is left to run(), so a burst of
  // events ends in one paint().
  void handle(XEvent& event) {
    if (event.type == damage_event_base + XDamageNotify) {
      auto& damage = reinterpret_cast<XDamageNotifyEvent&>(event);
      auto it = children.find(damage.drawable);
      if (it == children.end()) return;  // already destroyed
      const Child& c = it->second;
      XDamageSubtract(dpy, damage.damage, None, scratch);  // takes the damage and resets it
      // Damage counts from inside the border: for a child at (10, 20) with border 2, its (0, 0)
      // becomes (12, 22).
      XFixesTranslateRegion(dpy, scratch, c.x + c.border, c.y + c.border);
      XFixesUnionRegion(dpy, pending, pending, scratch);
      have_pending = true;
      return;
    }
    switch (event.type) {
      case CreateNotify:
        if (event.xcreatewindow.parent == overlay) add_child(event.xcreatewindow.window);
        break;
      case DestroyNotify:
        // The overlay's own events pass this test too, but the overlay is not a key of children.
        if (event.xdestroywindow.event == overlay) remove_child(event.xdestroywindow.window, true);
        break;
      case ReparentNotify:
        if (event.xreparent.event != overlay) break;
        if (event.xreparent.parent == overlay)
          add_child(event.xreparent.window);
        else
          remove_child(event.xreparent.window, false);
        break;
      case MapNotify:
        if (event.xmap.window == overlay) {
          overlay_viewable = true;
          // Each mapped child has to be bound again, as unmapping the overlay unbound them all.
          for (auto& [window, child] : children) child.needs_bind = child.mapped;
          add_everything();
        } else if (auto it = children.find(event.xmap.window); it != children.end()) {
          it->second.mapped = true;
          it->second.needs_bind = true;
          add_child_area(it->second);
          stacking_dirty = true;
        }
        break;
      case UnmapNotify:
        if (event.xunmap.window == overlay) {
          overlay_viewable = false;
          for (auto& [window, child] : children) unbind(child);
        } else if (auto it = children.find(event.xunmap.window); it != children.end()) {
          add_child_area(it->second);
          it->second.mapped = false;
          it->second.needs_bind = false;
          unbind(it->second);
          stacking_dirty = true;
        }
        break;
      case ConfigureNotify: {
        const XConfigureEvent& configure = event.xconfigure;
        if (configure.window == overlay) {
          if (configure.width != width || configure.height != height) {
            width = configure.width;
            height = configure.height;
            make_back_buffer();
            add_everything();
          }
          break;
        }
        auto it = children.find(configure.window);
        if (it == children.end()) break;
        Child& c = it->second;
        // A move keeps the child's pixmap; a new size or border needs a new one.
        const bool resized =
            configure.width != c.width || configure.height != c.height || configure.border_width != c.border;
        // Old and new place both need paint: a borderless child 100 wide going from x 10 to 30
        // marks 10 to 110 and 30 to 130.
        if (c.mapped) add_child_area(c);  // where it was
        c.x = configure.x;
        c.y = configure.y;
        c.width = configure.width;
        c.height = configure.height;
        c.border = configure.border_width;
        if (c.mapped) {
          if (resized) c.needs_bind = true;
          add_child_area(c);
        }
        stacking_dirty = true;  // a configure may also restack
        break;
      }
      case CirculateNotify:
        stacking_dirty = true;
        add_everything();
        break;
      case Expose:
        if (event.xexpose.window == overlay)
          add_area(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        break;
      default:
        break;
    }
  }

  // The list may name windows that children lacks, whose events are still queued; paint() skips
  // these.
  void read_stacking() {
    stacking.clear();
    Window root = 0, parent = 0, *list = nullptr;
    unsigned count = 0;
    if (XQueryTree(dpy, overlay, &root, &parent, &list, &count) && list) stacking.assign(list, list + count);
    if (list) XFree(list);
    stacking_dirty = false;
  }

  // Redraws the pending area in a fixed order: refresh the stacking list, bind pixmaps, compose in
  // the back buffer, copy to the overlay. The copy comes last so no half-drawn state is shown.
  void paint() {
    if (stacking_dirty) read_stacking();
    for (auto& [window, child] : children)
      if (child.needs_bind) bind(child, window);

    // Limits clearing and drawing to the pending area; the rest of the buffer keeps the earlier
    // picture.
    XFixesSetPictureClipRegion(dpy, back_picture, 0, 0, pending);
    const XRenderColor transparent{0, 0, 0, 0};
    XRenderFillRectangle(dpy, PictOpSrc, back_picture, &transparent, 0, 0, width, height);
    for (Window window : stacking) {
      auto it = children.find(window);
      if (it == children.end()) continue;
      const Child& c = it->second;
      if (c.input_only || !c.mapped || !c.picture) continue;
      XRenderComposite(dpy, c.argb ? PictOpOver : PictOpSrc, c.picture, None, back_picture, 0, 0, 0, 0, c.x, c.y,
                       c.width + 2 * c.border, c.height + 2 * c.border);
    }
    XFixesSetPictureClipRegion(dpy, overlay_picture, 0, 0, pending);
    // Src copies alpha along, so cleared places leave the overlay transparent.
    XRenderComposite(dpy, PictOpSrc, back_picture, None, overlay_picture, 0, 0, 0, 0, 0, 0, width, height);
    XFixesSetRegion(dpy, pending, nullptr, 0);
    have_pending = false;
    XFlush(dpy);
  }

  void run() {
    pthread_setname_np(pthread_self(), "vexa-compositor");  // for profiles and the benchmarks
    while (!stop) {
      while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        handle(event);
      }
      std::vector<XRectangle> areas;
      {
        // The lock covers just the swap, so request_repaint() does not wait for a paint.
        std::lock_guard lock(requests_mutex);
        areas.swap(requested);
      }
      for (const XRectangle& a : areas) add_area(a.x, a.y, a.width, a.height);
      if (have_pending) paint();
      display.wait(std::chrono::milliseconds(-1));
    }
  }

  // Prepares everything the thread relies on. On an early error the engine is simply destroyed by
  // start(), which releases what was made so far.
  std::expected<void, NativeError> init() {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XCompositeQueryExtension(dpy, &event_base, &error_base))
      return std::unexpected(NativeError{"X extension Composite is missing"});
    major = 0;
    minor = 2;
    XCompositeQueryVersion(dpy, &major, &minor);
    // XCompositeNameWindowPixmap, which bind() needs, came with version 0.2.
    if (major == 0 && minor < 2) return std::unexpected(NativeError{"X extension Composite is missing"});
    if (!XDamageQueryExtension(dpy, &damage_event_base, &error_base))
      return std::unexpected(NativeError{"X extension Damage is missing"});
    major = 1;
    minor = 1;
    XDamageQueryVersion(dpy, &major, &minor);
    if (!XRenderQueryExtension(dpy, &event_base, &error_base))
      return std::unexpected(NativeError{"X extension RENDER is missing"});
    major = 2;
    minor = 0;
    if (!XFixesQueryExtension(dpy, &event_base, &error_base) || !XFixesQueryVersion(dpy, &major, &minor) || major < 2)
      return std::unexpected(NativeError{"X extension XFIXES is missing"});

    XWindowAttributes attributes;
    Status status = 0;
    auto read = display.checked([&] { status = XGetWindowAttributes(dpy, overlay, &attributes); });
    if (!read) return std::unexpected(read.error());
    width = attributes.width;
    height = attributes.height;
    overlay_viewable = attributes.map_state == IsViewable;

    XRenderPictFormat* format = XRenderFindVisualFormat(dpy, attributes.visual);
    XRenderPictureAttributes picture_attributes{};
    // Lets drawing reach the parts of the overlay that its children cover.
    picture_attributes.subwindow_mode = IncludeInferiors;
    overlay_picture = XRenderCreatePicture(dpy, overlay, format, CPSubwindowMode, &picture_attributes);
    make_back_buffer();
    pending = XFixesCreateRegion(dpy, nullptr, 0);
    scratch = XFixesCreateRegion(dpy, nullptr, 0);

    // Under a server grab no child can appear or vanish between the
    // redirection, the event selection and the reading of the tree.
    XGrabServer(dpy);
    // Manual mode: the server no longer draws the children itself; paint() has to.
    auto redirected = display.checked([&] {
      XSelectInput(dpy, overlay, SubstructureNotifyMask | StructureNotifyMask | ExposureMask);
      XCompositeRedirectSubwindows(dpy, overlay, CompositeRedirectManual);
    });
    if (!redirected) {
      // The grab must end on this path too, or other clients stay locked out.
      XUngrabServer(dpy);
      XSync(dpy, False);
      return std::unexpected(redirected.error());
    }
    Window root = 0, parent = 0, *list = nullptr;
    unsigned count = 0;
    if (XQueryTree(dpy, overlay, &root, &parent, &list, &count) && list)
      for (unsigned i = 0; i < count; ++i) add_child(list[i]);
    if (list) XFree(list);
    XUngrabServer(dpy);
    XSync(dpy, False);
    // Gives the thread a first full paint before it first waits.
    add_everything();
    return {};
  }
};

// Opens its own connection, sets it up on the calling thread, and starts the thread only once
// init() has succeeded.
std::expected<OverlayCompositor, NativeError> OverlayCompositor::start(WindowId overlay) {
  auto display = XDisplay::open();
  if (!display) return std::unexpected(display.error());
  auto engine = std::make_unique<Engine>(std::move(*display), overlay);
  if (auto ready = engine->init(); !ready) return std::unexpected(ready.error());
  Engine* running = engine.get();
  engine->thread = std::thread([running] { running->run(); });
  return OverlayCompositor(std::move(engine));
}

OverlayCompositor::OverlayCompositor(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}
OverlayCompositor::OverlayCompositor(OverlayCompositor&&) noexcept = default;
// Replacing an engine destroys it, which stops and joins its thread.
OverlayCompositor& OverlayCompositor::operator=(OverlayCompositor&&) noexcept = default;
OverlayCompositor::~OverlayCompositor() = default;

// Can be called from another thread: it touches only the locked list and then wakes the loop,
// which adds the area to pending. A moved-from object has no engine and ignores the call.
void OverlayCompositor::request_repaint(int x, int y, int width, int height) {
  if (!engine_ || width <= 0 || height <= 0) return;
  {
    std::lock_guard lock(engine_->requests_mutex);
    engine_->requested.push_back({static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(width),
                                  static_cast<unsigned short>(height)});
  }
  engine_->display.wake();
}

}  // namespace vexa::x11
