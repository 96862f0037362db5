import { afterEach } from 'vitest';
import { cleanup } from '@testing-library/svelte';
import { uninstallFakeBridge } from './fakeBridge.js';

afterEach(() => {
  cleanup();
  uninstallFakeBridge();
  localStorage.clear();
});
