import { describe, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { flush } from '../test/fakeBridge.js';
import { tiles } from '../lib/stores.js';
import { freshOverlayEachTest, nativeBridge, record, renderOverlay } from './overlayTestKit.js';

freshOverlayEachTest();

const EVENTS = [
  'overlay:file-drop',
  'overlay:drag-hint',
  'mpv:time-pos',
  'overlay:screen-changed',
  'overlay:passthrough-changed',
];
const counts = (bridge) => EVENTS.map((e) => bridge.listenerCount(e));

describe('overlay subscriptions', () => {
  it('hears each native event while the view is there, and none once it has gone', async () => {
    const { bridge, unmount } = await renderOverlay(nativeBridge());
    expect(counts(bridge)).toEqual([1, 1, 1, 1, 1]);
    tiles.set([record('a', { position: 50, duration: 100 })]);
    await bridge.emit('mpv:time-pos', { id: 'a', position: 60, duration: 100, isPlaying: false });
    expect(get(tiles)[0]).toMatchObject({ position: 60, isPlaying: false });
    unmount();
    expect(counts(bridge)).toEqual([0, 0, 0, 0, 0]);
  });

  it('a subscription that answers after the view has gone ends at once, and no later one is made', async () => {
    const bridge = nativeBridge();
    const listen = bridge.listen;
    const held = [];
    bridge.listen = (event, handler) => {
      const answer = listen(event, handler);
      return event === 'mpv:time-pos' ? new Promise((resolve) => held.push(() => resolve(answer))) : answer;
    };
    const { unmount } = await renderOverlay(bridge);
    expect(held).toHaveLength(1);
    unmount();
    held[0]();
    await flush();
    expect(counts(bridge)).toEqual([0, 0, 0, 0, 0]);
  });
});
