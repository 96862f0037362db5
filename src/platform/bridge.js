// The page side of the command bridge, injected at document start into the top
// frame of the program's own pages. The native side fills in the window label
// and the per-run key; the key stays inside this closure.
(() => {
  if (window.__VEXA__) return;
  const label = __VEXA_LABEL__;
  const key = __VEXA_KEY__;
  const channel = window.webkit.messageHandlers.vexa;
  const { stringify } = JSON;

  const errorText = (e) =>
    typeof e === 'string' ? e : e && typeof e.message === 'string' ? e.message : String(e);

  const toBase64 = (bytes) => {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  };

  // Resolves with the parsed JSON answer (a JSON text); rejects with the error
  // text, which the native side sends as {error} so that it arrives whole.
  function invoke(cmd, args = {}) {
    let message;
    try {
      if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
        const view = args instanceof ArrayBuffer ? new Uint8Array(args) : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
        message = stringify({ key, cmd, bytes: toBase64(view) });
      } else {
        message = stringify({ key, cmd, args: args === undefined ? {} : args });
      }
    } catch (e) {
      return Promise.reject(errorText(e));
    }
    return channel.postMessage(message).then(
      (answer) => (typeof answer === 'string' ? JSON.parse(answer) : Promise.reject(answer.error)),
      (e) => Promise.reject(errorText(e)),
    );
  }

  const handlers = new Map(); // id -> { event, handler }
  let nextId = 1;

  function unlisten(event, id) {
    handlers.delete(id);
    return invoke('plugin:event|unlisten', { event, eventId: id });
  }

  // Resolves with the function that ends the subscription.
  function listen(event, handler) {
    const id = nextId++;
    handlers.set(id, { event, handler });
    return invoke('plugin:event|listen', { event, handler: id }).then(
      () => () => unlisten(event, id),
      (e) => {
        handlers.delete(id);
        return Promise.reject(e);
      },
    );
  }

  // Called by the native side for every event this page listens for.
  function emit(event, payload) {
    for (const [id, entry] of [...handlers]) {
      if (entry.event !== event) continue;
      try {
        entry.handler({ event, id, payload });
      } catch (e) {
        console.error(e);
      }
    }
  }

  const call = (name) => (args) => invoke('plugin:window|' + name, args || {});
  const appWindow = {
    label,
    setFocus: call('set_focus'),
    close: call('close'),
    startDragging: call('start_dragging'),
    toggleMaximize: call('internal_toggle_maximize'),
  };

  const webview = {
    // handler receives { payload: { type, paths?, position? } }, positions in physical pixels.
    onDragDropEvent: (handler) => listen('vexa://drag-drop', (e) => handler({ event: e.event, id: e.id, payload: e.payload })),
  };

  const opener = { openUrl: (url) => invoke('plugin:opener|open_url', { url }) };

  Object.defineProperty(window, '__VEXA__', {
    value: Object.freeze({ invoke, listen, window: Object.freeze(appWindow), webview: Object.freeze(webview), opener: Object.freeze(opener), __emit: emit }),
    enumerable: false,
    configurable: false,
    writable: false,
  });

  // Drag area: a primary press directly on a marked element moves the window;
  // a double press toggles maximised (no effect on a fixed-size window).
  document.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !(e.target instanceof Element) || !e.target.hasAttribute('data-vexa-drag-region')) return;
    e.preventDefault();
    const op = e.detail === 2 ? appWindow.toggleMaximize() : appWindow.startDragging();
    op.catch((err) => console.error(err));
  }, true);
})();
