// The one place that talks to the native bridge the program injects as window.__VEXA__.
// Outside the program there is no bridge: every call then fails the way a missing bridge would.

function native() {
  const bridge = globalThis.window?.__VEXA__;
  if (!bridge) throw new Error('native bridge unavailable');
  return bridge;
}

export function invoke(cmd, args) {
  let bridge;
  try {
    bridge = native();
  } catch (err) {
    return Promise.reject(String(err.message));
  }
  return bridge.invoke(cmd, args);
}

// Resolves to the function that ends the subscription; the handler gets {event, payload}.
export function listen(event, handler) {
  try {
    return native().listen(event, handler);
  } catch (err) {
    return Promise.reject(err);
  }
}

// Throws outside the program; the page root treats that as the overlay window.
export function windowLabel() {
  const label = native().window.label;
  if (typeof label !== 'string') throw new Error('window label unavailable');
  return label;
}

export async function focusWindow() {
  try {
    await native().window.setFocus();
  } catch {
    // Focus is a courtesy: the page works the same without it.
  }
}

export function closeWindow() {
  try {
    return native().window.close();
  } catch (err) {
    return Promise.reject(err);
  }
}

export function onDragDropEvent(handler) {
  try {
    return native().webview.onDragDropEvent(handler);
  } catch (err) {
    return Promise.reject(err);
  }
}

export function openUrl(url) {
  try {
    return native().opener.openUrl(url);
  } catch (err) {
    return Promise.reject(err);
  }
}

// The bridge's presence is the marker that the page runs inside the program's webview.
export function insideWebview() {
  return Boolean(globalThis.window?.__VEXA__);
}
