import { afterEach } from 'vitest';
import { uninstallFakeBridge } from './fakeBridge.js';

afterEach(() => {
  uninstallFakeBridge();
  localStorage.clear();
});
