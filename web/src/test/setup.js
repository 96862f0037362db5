import { afterEach } from 'vitest';
import { uninstallFakeBridge } from './fakeBridge.js';

afterEach(() => {
  uninstallFakeBridge();
  localStorage.clear();
});

// jsdom lays nothing out and has no ResizeObserver; element size bindings
// then keep their initial 0.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};
