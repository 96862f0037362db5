import { describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { screenSize, tiles } from '../lib/stores.js';
import { freshOverlayEachTest, nativeBridge, record, renderOverlay } from './overlayTestKit.js';

freshOverlayEachTest();

describe('overlay screen', () => {
  it('a screen change clamps tiles and fills expanded ones', async () => {
    const { bridge } = await renderOverlay(nativeBridge());
    tiles.set([
      record('a', { x: 1000, y: 600, width: 576, height: 324 }),
      record('b', { isExpanded: true, x: 0, y: 0, width: 1920, height: 1080, boundsBeforeExpand: { x: 1, y: 2, width: 300, height: 200 } }),
    ]);
    await bridge.emit('overlay:screen-changed', { width: 1280, height: 720 });
    const [a, b] = get(tiles);
    expect([a.x, a.y, a.width, a.height]).toEqual([704, 396, 576, 324]);
    expect([b.x, b.y, b.width, b.height]).toEqual([0, 0, 1280, 720]);
    expect(b.boundsBeforeExpand).toEqual({ x: 1, y: 2, width: 300, height: 200 });
    expect(get(screenSize)).toEqual({ width: 1280, height: 720 });
    expect(bridge.callsOf('get_screen_info')).toHaveLength(1);
  });
});
