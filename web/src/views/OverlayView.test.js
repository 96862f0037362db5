import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render } from '@testing-library/svelte';
import { get } from 'svelte/store';
import OverlayView from './OverlayView.svelte';
import { addSeeking, emergencyStopEnabled, removeSeeking, screenSize, tiles } from '../lib/stores.js';
import { flush, installFakeBridge } from '../test/fakeBridge.js';

let n = 0;
function nativeBridge() {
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

async function renderOverlay(bridge) {
  const view = render(OverlayView);
  await flush();
  const q = (sel) => view.container.querySelector(sel);
  return { ...view, bridge, q };
}

function record(id, fields = {}) {
  return {
    id, path: `/v/${id}.mp4`, x: 600, y: 400, width: 400, height: 236, zIndex: 10, isActive: false, isExpanded: false,
    boundsBeforeExpand: null, isPlaying: true, position: 0, duration: 100, volume: 1, loopFile: true,
    abLoopEnabled: false, abLoopA: null, abLoopB: null, rotation: 0, zoomPercent: 100, panX: 0, panY: 0, soundOnly: false,
    ...fields,
  };
}

beforeEach(() => {
  tiles.set([]);
  screenSize.set({ width: 1920, height: 1080 });
  emergencyStopEnabled.set(true);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('overlay view modes', () => {
  it('starts in movie mode and follows overlay:passthrough-changed', async () => {
    const { bridge, q } = await renderOverlay(nativeBridge());
    expect(q('.mode-label').textContent).toContain('ムービーモード');
    expect(q('.mode-label__sub').textContent).toBe('F8キーを押してエクスプローラーモードに切り替えます');
    expect(q('.hint').innerHTML).toContain('F8:クリックスルー<br>D&amp;D / Ctrl+O:動画を開く');
    for (const sel of ['.drop-catcher', '.promo', '.movie-left-panel', '.brand-logo', '.ambient-backdrop']) {
      expect(q(sel), sel).not.toBeNull();
    }
    expect(q('.app-version').textContent).toBe('VexaPlayerQZV Ver0.51,0');

    await bridge.emit('overlay:passthrough-changed', true);
    expect(q('.mode-label').classList.contains('explorer')).toBe(true);
    expect(q('.mode-label').textContent).toContain('エクスプローラーモード');
    expect(q('.mode-label__sub').textContent).toBe('動画を画面上にドラッグしてください');
    expect(q('.hint').classList.contains('passthrough')).toBe(true);
    expect(q('.hint').innerHTML).toContain('クリックスルー ON<br>動画を画面にドロップ\u3000F8:操作モード');
    for (const sel of ['.drop-catcher', '.promo', '.movie-left-panel', '.brand-logo']) {
      expect(q(sel), sel).toBeNull();
    }
    expect(q('.ambient-backdrop--explorer')).not.toBeNull();
    expect(q('.app-close')).not.toBeNull();

    await bridge.emit('overlay:passthrough-changed', false);
    expect(q('.mode-label').textContent).toContain('ムービーモード');
    expect(q('.promo')).not.toBeNull();
    // The notice is made anew, so it fetches again.
    expect(bridge.callsOf('fetch_promo_content')).toHaveLength(2);
  });

  it('outside the program shows the reduced form and subscribes to nothing', async () => {
    const { q } = await renderOverlay();
    expect(q('.browser-warning').textContent).toContain('ブラウザ単体では D&D できません。');
    expect(q('.browser-warning code')).not.toBeNull();
    expect(q('.hint').textContent.trim()).toBe('Ctrl+O 等のショートカットも未対応');
    for (const sel of ['.drop-catcher', '.mode-label', '.promo', '.movie-left-panel', '.brand-logo', '.app-version', '.ambient-backdrop']) {
      expect(q(sel), sel).toBeNull();
    }
    expect(q('.app-close')).not.toBeNull();
  });
});

describe('overlay view context menu', () => {
  it('a right click anywhere on the page has its menu cancelled, until the view goes', async () => {
    nativeBridge();
    tiles.set([record('t1', { isActive: true })]);
    const { q, unmount } = await renderOverlay();
    const rightClick = (el) => el.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 }));
    for (const sel of ['.drop-catcher', '.video-tile .move-overlay']) {
      expect(rightClick(q(sel)), sel).toBe(false);
    }
    unmount();
    expect(rightClick(document.body)).toBe(true);
  });
});

describe('overlay view drops', () => {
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

  it('drag hints: the drop hint stays, others hide after 5 s from the last one', async () => {
    vi.useFakeTimers();
    const { bridge, q } = await renderOverlay(nativeBridge());
    await bridge.emit('overlay:drag-hint', 'ここにドロップ');
    await vi.advanceTimersByTimeAsync(60000);
    expect(q('.drop-hint').textContent).toBe('ここにドロップ');
    await bridge.emit('overlay:drag-hint', '動画ファイルをドロップしてください');
    await vi.advanceTimersByTimeAsync(3000);
    await bridge.emit('overlay:drag-hint', '動画ファイルをドロップしてください');
    await vi.advanceTimersByTimeAsync(3000);
    expect(q('.drop-hint')).not.toBeNull();
    await vi.advanceTimersByTimeAsync(2000);
    expect(q('.drop-hint')).toBeNull();
    await bridge.emit('overlay:drag-hint', 'ここにドロップ');
    await bridge.emit('overlay:drag-hint', null);
    expect(q('.drop-hint')).toBeNull();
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
});

describe('overlay view state from events', () => {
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

  it('status events merge; a held slider keeps its position', async () => {
    const { bridge } = await renderOverlay(nativeBridge());
    tiles.set([record('a', { position: 50, duration: 100 })]);
    await bridge.emit('mpv:time-pos', { id: 'a', position: 120, duration: 0, isPlaying: false });
    expect(get(tiles)[0]).toMatchObject({ position: 120, duration: 100, isPlaying: false });

    addSeeking('a');
    await bridge.emit('mpv:time-pos', { id: 'a', position: 5, duration: 90, isPlaying: true });
    expect(get(tiles)[0]).toMatchObject({ position: 90, duration: 90, isPlaying: true });
    await bridge.emit('mpv:time-pos', { id: 'a', position: 7, duration: 0, isPlaying: true });
    expect(get(tiles)[0].position).toBe(90);
    removeSeeking('a');
    await bridge.emit('mpv:time-pos', { id: 'a', position: null, duration: 90, isPlaying: true });
    expect(get(tiles)[0].position).toBe(0);
  });

  it('the side panel and the logo hide while a tile covers their guards', async () => {
    const { q } = await renderOverlay(nativeBridge());
    tiles.set([record('a', { x: 304, y: 0, width: 200, height: 200 })]);
    await flush();
    expect(q('.movie-left-panel')).not.toBeNull();
    tiles.set([record('a', { x: 303, y: 0, width: 200, height: 200 })]);
    await flush();
    expect(q('.movie-left-panel')).toBeNull();
    expect(q('.brand-logo')).not.toBeNull();
    tiles.set([record('a', { x: 200, y: 950, width: 200, height: 100 })]);
    await flush();
    expect(q('.brand-logo')).toBeNull();
    expect(q('.movie-left-panel')).not.toBeNull();
  });

  it('the guard grows with a side panel drawn taller than LEFT_PANEL_GUARD', async () => {
    // As with fonts that wrap two help lines: the panel ends at y 399.
    for (const [name, size] of [['offsetWidth', 280], ['offsetHeight', 387]]) {
      vi.spyOn(HTMLElement.prototype, name, 'get').mockImplementation(function () {
        return this.classList.contains('movie-left-panel') ? size : 0;
      });
    }
    const { q } = await renderOverlay(nativeBridge());
    for (const [y, shown] of [[360, false], [410, false], [411, true], [360, false]]) {
      tiles.set([record('a', { x: 100, y, width: 200, height: 200 })]);
      await flush();
      expect(q('.movie-left-panel') !== null, `tile at y ${y}`).toBe(shown);
    }
  });
});

describe('overlay view keys and setting', () => {
  it('pushes the emergency-stop setting at mount and on every change; Enter ends only while it is on', async () => {
    const { bridge } = await renderOverlay(nativeBridge());
    expect(bridge.callsOf('set_emergency_stop_enabled')).toEqual([{ enabled: true }]);
    expect(bridge.windowCalls).toContain('setFocus');

    await fireEvent.keyDown(document, { code: 'Enter', key: 'Enter', shiftKey: true });
    expect(bridge.callsOf('exit_app')).toHaveLength(1);

    await fireEvent.click(document.querySelector('.emergency-stop input'));
    expect(bridge.callsOf('set_emergency_stop_enabled')).toEqual([{ enabled: true }, { enabled: false }]);
    expect(localStorage.getItem('vexaplayerqzv.emergencyStop')).toBe('0');
    await fireEvent.keyDown(document, { code: 'NumpadEnter', key: 'Enter' });
    expect(bridge.callsOf('exit_app')).toHaveLength(1);

    emergencyStopEnabled.set(true);
    await bridge.emit('overlay:passthrough-changed', true);
    await fireEvent.keyDown(document, { code: 'Enter', key: 'Enter' });
    expect(bridge.callsOf('exit_app')).toHaveLength(1);
  });

  it('arrow keys seek the active tile within its duration', async () => {
    const { bridge } = await renderOverlay(nativeBridge());
    tiles.set([record('a', { isActive: true, position: 95, duration: 100 }), record('b', { position: 4 })]);
    await fireEvent.keyDown(document, { code: 'ArrowRight', key: 'ArrowRight' });
    await flush();
    expect(get(tiles)[0].position).toBe(100);
    tiles.set([record('a', { isActive: true, position: 4, duration: 0 })]);
    await fireEvent.keyDown(document, { code: 'ArrowLeft', key: 'ArrowLeft' });
    await flush();
    tiles.set([record('a', { isActive: true, position: 30, duration: 0 })]);
    await fireEvent.keyDown(document, { code: 'ArrowRight', key: 'ArrowRight' });
    await flush();
    expect(bridge.callsOf('tile_seek')).toEqual([
      { id: 'a', sec: 100 },
      { id: 'a', sec: 0 },
      { id: 'a', sec: 40 },
    ]);
  });

  it('Ctrl+A acts on the active tile only when its A-B loop is on', async () => {
    const { bridge } = await renderOverlay(nativeBridge());
    bridge.answer('tile_set_ab_a', 12.5);
    tiles.set([record('a', { isActive: true }), record('b', { abLoopEnabled: true })]);
    await fireEvent.keyDown(document, { code: 'KeyA', key: 'a', ctrlKey: true });
    expect(bridge.callsOf('tile_set_ab_a')).toEqual([]);

    tiles.set([record('a'), record('b', { abLoopEnabled: true })]);
    await fireEvent.keyDown(document, { code: 'KeyA', key: 'a', ctrlKey: true });
    await flush();
    expect(bridge.callsOf('tile_set_ab_a')).toEqual([{ id: 'b' }]);
    expect(get(tiles)[1].abLoopA).toBe(12.5);
    await fireEvent.keyDown(document, { code: 'KeyA', key: 'a', ctrlKey: true });
    await flush();
    expect(bridge.callsOf('tile_clear_ab_a')).toEqual([{ id: 'b' }]);
    expect(get(tiles)[1].abLoopA).toBeNull();
  });

  it('Ctrl+O adds the chosen file centred on the screen', async () => {
    const bridge = nativeBridge();
    bridge.answer('pick_video_file', '/v/picked.mp4');
    await renderOverlay(bridge);
    await fireEvent.keyDown(document, { code: 'KeyO', key: 'O', ctrlKey: true, shiftKey: true });
    await flush();
    expect(bridge.callsOf('tile_create')).toEqual([{ path: '/v/picked.mp4', x: 672, y: 378, width: 576, height: 324 }]);
  });

  it('Ctrl+wheel pans the zoomed active tile and takes the event', async () => {
    const { bridge } = await renderOverlay(nativeBridge());
    bridge.answer('tile_nudge_pan', { pan_x: 0.125, pan_y: 0.1 });
    tiles.set([record('a', { isActive: true, zoomPercent: 200, width: 400, height: 236 })]);
    const wheel = new WheelEvent('wheel', { deltaX: 100, deltaY: 50, ctrlKey: true, cancelable: true, bubbles: true });
    document.body.dispatchEvent(wheel);
    await flush();
    expect(wheel.defaultPrevented).toBe(true);
    expect(bridge.callsOf('tile_nudge_pan')).toEqual([{ id: 'a', dx: 0.125, dy: 0.125 }]);
    expect(get(tiles)[0]).toMatchObject({ panX: 0.125, panY: 0.1 });

    tiles.set([record('a', { isActive: true, zoomPercent: 100 })]);
    const plain = new WheelEvent('wheel', { deltaY: 50, ctrlKey: true, cancelable: true, bubbles: true });
    document.body.dispatchEvent(plain);
    expect(plain.defaultPrevented).toBe(false);
  });
});
