import { afterEach } from 'vitest';
import { uninstallFakeBridge } from './fakeBridge.js';

// jsdom lays nothing out and has no ResizeObserver; size bindings then read
// the (zero) sizes once and are never told of a change.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

afterEach(() => {
  uninstallFakeBridge();
  localStorage.clear();
});
