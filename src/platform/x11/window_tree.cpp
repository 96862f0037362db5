/*
 * Reads the window hierarchy and class names from the server. query_tree fetches one window's
 * parent and children; child_windows uses the children, while is_child and root_ancestor call it
 * repeatedly to climb one parent at a time. Each step is a separate query, so the tree can change
 * during a climb, and a window found missing on the way ends it with an error.
 */
#include "window_tree.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace vexa::x11 {
namespace {

struct Tree {
  WindowId parent = 0;
  std::vector<WindowId> children;  // bottom first, as X lists them
};

std::expected<Tree, NativeError> query_tree(XDisplay& display, WindowId window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Status status = 0;
  auto result = display.checked([&] { status = XQueryTree(display.get(), window, &root, &parent, &children, &count); });
  Tree tree;
  // Copied and freed before the error check, so that the list Xlib allocated is released on the
  // failure path too.
  if (status && children) tree.children.assign(children, children + count);
  if (children) XFree(children);
  if (!result) return std::unexpected(result.error());
  tree.parent = parent;
  return tree;
}

bool has_wm_state(XDisplay& display, WindowId window) {
  Atom wm_state = XInternAtom(display.get(), "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  auto result = display.checked([&] {
    // A read of length 0 transfers no value: the returned type alone tells whether the property
    // exists, being None when it does not.
    XGetWindowProperty(display.get(), window, wm_state, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                       &data);
  });
  if (data) XFree(data);
  return result && type != None;
}

}  // namespace

std::expected<std::vector<WindowId>, NativeError> child_windows(XDisplay& display, WindowId parent) {
  auto tree = query_tree(display, parent);
  if (!tree) return std::unexpected(tree.error());
  return std::vector<WindowId>(tree->children.rbegin(), tree->children.rend());
}

std::expected<std::string, NativeError> window_class_name(XDisplay& display, WindowId window) {
  XClassHint hint{};
  Status status = 0;
  auto result = display.checked([&] { status = XGetClassHint(display.get(), window, &hint); });
  std::string name = status && hint.res_class ? hint.res_class : "";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  if (!result) return std::unexpected(result.error());
  return name;
}

std::expected<bool, NativeError> is_child(XDisplay& display, WindowId ancestor, WindowId window) {
  const WindowId root = display.root();
  WindowId current = window;
  while (current != 0 && current != root) {
    auto tree = query_tree(display, current);
    if (!tree) return std::unexpected(tree.error());
    current = tree->parent;
    // Compared before the loop condition stops at the root, so the root itself works as
    // `ancestor`.
    if (current == ancestor) return true;
  }
  return false;
}

std::expected<WindowId, NativeError> root_ancestor(XDisplay& display, WindowId window) {
  const WindowId root = display.root();
  if (window == root) return root;
  WindowId current = window, managed = 0;
  for (;;) {
    // A later match overwrites an earlier one, so the outermost wins: for W inside client C, which
    // has WM_STATE, inside a frame F without it, the result is C.
    if (has_wm_state(display, current)) managed = current;
    auto tree = query_tree(display, current);
    if (!tree) return std::unexpected(tree.error());
    if (tree->parent == root || tree->parent == 0) return managed ? managed : current;
    current = tree->parent;
  }
}

}  // namespace vexa::x11
