import { describe, expect, it, vi } from 'vitest';
import { fireEvent } from '@testing-library/svelte';
import { get } from 'svelte/store';
import { flush } from '../test/fakeBridge.js';
import { screenSize, tiles } from '../lib/stores.js';
import { freshOverlayEachTest, nativeBridge, renderOverlay } from './overlayTestKit.js';

freshOverlayEachTest();

describe('overlay file opening', () => {
  it('three paths cascade by 24 px; a failed one is summed up in the hint, which hides after 5 s', async () => {
    vi.useFakeTimers();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { bridge, q } = await renderOverlay(nativeBridge());
    await bridge.emit('overlay:file-drop', { paths: ['/v/a.mp4', '/v/bad.mp4', '/v/c.mp4'], x: 500, y: 400 });
    await flush(10);
    expect(bridge.callsOf('tile_create')).toEqual([
      { path: '/v/a.mp4', x: 212, y: 238, width: 576, height: 324 },
      { path: '/v/bad.mp4', x: 236, y: 262, width: 576, height: 324 },
      { path: '/v/c.mp4', x: 260, y: 286, width: 576, height: 324 },
    ]);
    expect(get(tiles).map((t) => [t.path, t.x, t.y])).toEqual([
      ['/v/a.mp4', 212, 238],
      ['/v/c.mp4', 260, 286],
    ]);
    expect(q('.drop-hint').textContent).toBe('2件追加、1件失敗: invalid path: cannot access /v/bad.mp4');
    await vi.advanceTimersByTimeAsync(4999);
    expect(q('.drop-hint')).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(q('.drop-hint')).toBeNull();
  });

  it('a single failed path, and an empty drop that changes nothing', async () => {
    const { bridge, q } = await renderOverlay(nativeBridge());
    await bridge.emit('overlay:file-drop', { paths: ['/v/bad.mp4'], x: 10, y: 10 });
    await flush();
    expect(q('.drop-hint').textContent).toBe('動画の追加に失敗: invalid path: cannot access /v/bad.mp4');
    await bridge.emit('overlay:file-drop', { paths: [], x: 10, y: 10 });
    expect(q('.drop-hint').textContent).toBe('動画の追加に失敗: invalid path: cannot access /v/bad.mp4');
    expect(bridge.callsOf('tile_create')).toHaveLength(1);
  });

  it('a drop before the screen answer waits for it', async () => {
    const bridge = nativeBridge();
    const screen = bridge.defer('get_screen_info');
    await renderOverlay(bridge);
    await bridge.emit('overlay:file-drop', { paths: ['/v/a.mp4'], x: 640, y: 360 });
    expect(bridge.callsOf('tile_create')).toEqual([]);
    screen.resolve({ width: 1280, height: 720 });
    await flush();
    expect(bridge.callsOf('tile_create')).toEqual([{ path: '/v/a.mp4', x: 448, y: 252, width: 384, height: 216 }]);
    expect(get(screenSize)).toEqual({ width: 1280, height: 720 });
  });

  it('Ctrl+O adds the chosen file centred on the screen', async () => {
    const bridge = nativeBridge();
    bridge.answer('pick_video_file', '/v/picked.mp4');
    await renderOverlay(bridge);
    await fireEvent.keyDown(document, { code: 'KeyO', key: 'O', ctrlKey: true, shiftKey: true });
    await flush();
    expect(bridge.callsOf('tile_create')).toEqual([{ path: '/v/picked.mp4', x: 672, y: 378, width: 576, height: 324 }]);
  });

});
