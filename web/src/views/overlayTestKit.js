// Test-only helpers for the overlay view and the modules it composes: a native
// bridge that answers as the program would, the view rendered on it, tile records.
import { afterEach, beforeEach, vi } from 'vitest';
import { render } from '@testing-library/svelte';
import OverlayView from './OverlayView.svelte';
import { emergencyStopEnabled, screenSize, tiles } from '../lib/stores.js';
import { flush, installFakeBridge } from '../test/fakeBridge.js';

let n = 0;
export function nativeBridge() {
  const bridge = installFakeBridge({ label: 'main' });
  bridge.answer('get_screen_info', { width: 1920, height: 1080 });
  bridge.answer('tile_create', (args) => {
    if (args.path.includes('bad')) throw `invalid path: cannot access ${args.path}`;
    n += 1;
    return { id: `t${n}`, x: args.x, y: args.y, width: args.width, height: args.height, isPlaying: true, position: 0, duration: 100, soundOnly: false };
  });
  bridge.defer('fetch_promo_content');
  return bridge;
}

export async function renderOverlay(bridge) {
  const view = render(OverlayView);
  await flush();
  const q = (sel) => view.container.querySelector(sel);
  return { ...view, bridge, q };
}

export function record(id, fields = {}) {
  return {
    id, path: `/v/${id}.mp4`, x: 600, y: 400, width: 400, height: 236, zIndex: 10, isActive: false, isExpanded: false,
    boundsBeforeExpand: null, isPlaying: true, position: 0, duration: 100, volume: 1, loopFile: true,
    abLoopEnabled: false, abLoopA: null, abLoopB: null, rotation: 0, zoomPercent: 100, panX: 0, panY: 0, soundOnly: false,
    ...fields,
  };
}

/** Each test starts with no tiles, a 1920x1080 screen and the emergency stop on, and ends on real timers. */
export function freshOverlayEachTest() {
  beforeEach(() => {
    tiles.set([]);
    screenSize.set({ width: 1920, height: 1080 });
    emergencyStopEnabled.set(true);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });
}
