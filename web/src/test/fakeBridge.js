import { vi } from 'vitest';

// A stand-in for the native bridge (window.__VEXA__) for page tests: it records every invoke,
// answers from a table per command, and lets a test fire events and drag-and-drop events.
//
//   const bridge = installFakeBridge({ label: 'main', answers: { get_screen_info: { width: 1920, height: 1080 } } });
//   bridge.answer('tile_create', (args) => ({ id: 't1', ...args }));   // value, function, or
//   bridge.reject('tile_activate', 'tile not found: t1');              // a rejection with that text
//   await bridge.emit('overlay:passthrough-changed', true);
//   bridge.calls  -> [{ cmd, args }, ...];  bridge.callsOf('tile_create') -> [args, ...]
//   uninstallFakeBridge();

export function createFakeBridge({ label = 'main', answers = {} } = {}) {
  const table = new Map();
  const listeners = new Map();
  const dragDropHandlers = new Set();
  const calls = [];
  const windowCalls = [];
  const openedUrls = [];

  const bridge = {
    calls,
    windowCalls,
    openedUrls,

    answer(cmd, value) {
      table.set(cmd, { kind: 'value', value });
      return bridge;
    },
    reject(cmd, error) {
      table.set(cmd, { kind: 'reject', error });
      return bridge;
    },
    // The answer stays open until the test settles it: returns {resolve, reject} for the next call.
    defer(cmd) {
      const pending = [];
      table.set(cmd, { kind: 'defer', pending });
      return {
        get count() {
          return pending.length;
        },
        resolve(value, index = 0) {
          pending[index].resolve(value);
        },
        reject(error, index = 0) {
          pending[index].reject(error);
        },
      };
    },
    callsOf(cmd) {
      return calls.filter((c) => c.cmd === cmd).map((c) => c.args);
    },
    listenerCount(event) {
      return listeners.get(event)?.size ?? 0;
    },
    async emit(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) handler({ event, payload });
      await flush();
    },
    async dragDrop(payload) {
      for (const handler of [...dragDropHandlers]) handler({ payload });
      await flush();
    },

    invoke(cmd, args) {
      calls.push({ cmd, args });
      const entry = table.get(cmd);
      if (!entry) return Promise.resolve(null);
      if (entry.kind === 'reject') return Promise.reject(entry.error);
      if (entry.kind === 'defer') {
        return new Promise((resolve, reject) => entry.pending.push({ resolve, reject }));
      }
      try {
        return Promise.resolve(typeof entry.value === 'function' ? entry.value(args) : entry.value);
      } catch (err) {
        return Promise.reject(err);
      }
    },
    listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
      return Promise.resolve(() => listeners.get(event).delete(handler));
    },
    window: {
      label,
      setFocus: () => record('setFocus'),
      close: () => record('close'),
      startDragging: () => record('startDragging'),
      toggleMaximize: () => record('toggleMaximize'),
    },
    webview: {
      onDragDropEvent(handler) {
        dragDropHandlers.add(handler);
        return Promise.resolve(() => dragDropHandlers.delete(handler));
      },
    },
    opener: {
      openUrl(url) {
        openedUrls.push(url);
        return Promise.resolve();
      },
    },
  };

  function record(op) {
    windowCalls.push(op);
    return Promise.resolve();
  }

  for (const [cmd, value] of Object.entries(answers)) bridge.answer(cmd, value);
  return bridge;
}

export function installFakeBridge(options) {
  const bridge = createFakeBridge(options);
  window.__VEXA__ = bridge;
  return bridge;
}

export function uninstallFakeBridge() {
  delete window.__VEXA__;
}

// Lets pending promise callbacks and the component updates they cause run (also under fake timers).
export async function flush(rounds = 5) {
  for (let i = 0; i < rounds; i += 1) {
    if (vi.isFakeTimers()) await vi.advanceTimersByTimeAsync(0);
    else await new Promise((r) => setTimeout(r, 0));
  }
}
