import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent } from '@testing-library/svelte';
import VideoTile from './VideoTile.svelte';
import { installFakeBridge, flush } from '../test/fakeBridge.js';
import { get } from 'svelte/store';
import { screenSize, tiles } from '../lib/stores.js';
import { consoleErrors, current, failFirst, manualFrames, mountWithRecord, pointer, tileRecord } from './tileTestKit.js';

let bridge;

beforeEach(() => {
  bridge = installFakeBridge();
  // The drag's frame-timed commands wait for the test.
  manualFrames();
  screenSize.set({ width: 1920, height: 1080 });
  tiles.set([]);
});

const ids = () => get(tiles).map((t) => t.id);
const q = (container, selector) => container.querySelector(selector);
const tileCalls = () => bridge.calls.filter((c) => c.cmd.startsWith('tile_') && c.cmd !== 'tile_activate');

async function press(el, opts) {
  pointer(el, 'pointerdown', opts);
  await flush();
}

describe('drags', () => {
  it('a drag on the move surface moves the frame', async () => {
    const { container } = mountWithRecord(VideoTile, { x: 100, y: 100 });
    await press(q(container, '.move-overlay'), { x: 10, y: 10 });
    pointer(window, 'pointermove', { x: 60, y: 35 });
    pointer(window, 'pointerup', { x: 60, y: 35, buttons: 0 });
    await flush();
    expect(q(container, '.video-tile').style.left).toBe('150px');
    expect(bridge.callsOf('tile_move')).toEqual([{ id: 't1', x: 150, y: 125 }]);
  });

  it('a handle press does not reach the move surface or the overlay', async () => {
    const { container } = mountWithRecord(VideoTile, { x: 500, y: 300, width: 300, height: 200 });
    const outer = vi.fn();
    container.addEventListener('pointerdown', outer);
    await press(q(container, '.corner-br'), { x: 0, y: 0 });
    expect(outer).not.toHaveBeenCalled();
    expect(bridge.callsOf('tile_activate')).toHaveLength(1);
  });
});

describe('wheel zoom', () => {
  const wheel = (el, deltaY, ctrlKey = false) => {
    const event = new WheelEvent('wheel', { deltaY, ctrlKey, bubbles: true, cancelable: true });
    el.dispatchEvent(event);
    return event;
  };

  it.each([
    [100, -1, 120, { panX: 0.1, panY: 0.1 }],
    [120, 3, 100, { panX: 0, panY: 0 }],
    [100, 0, 80, { panX: 0, panY: 0 }],
  ])('from %d with deltaY %d gives %d', async (from, deltaY, to, pan) => {
    const { container } = mountWithRecord(VideoTile, { zoomPercent: from, panX: 0.1, panY: 0.1 });
    const event = wheel(q(container, '.move-overlay'), deltaY);
    expect(event.defaultPrevented).toBe(true);
    expect(current()).toMatchObject({ zoomPercent: to, ...pan });
    await flush();
    expect(bridge.callsOf('tile_set_zoom')).toEqual([{ id: 't1', zoomPercent: to }]);
    expect(bridge.callsOf('tile_activate')).toEqual([]);
  });

  it.each([
    [500, -1],
    [20, 1],
  ])('at the limit %d the wheel is consumed and nothing is sent', async (zoom, deltaY) => {
    const { container } = mountWithRecord(VideoTile, { zoomPercent: zoom });
    expect(wheel(q(container, '.move-overlay'), deltaY).defaultPrevented).toBe(true);
    await flush();
    expect(bridge.calls).toEqual([]);
  });

  it.each([
    ['inactive', { isActive: false }, false],
    ['expanded', { isExpanded: true }, false],
    ['sound-only', { soundOnly: true }, false],
    ['with Ctrl', {}, true],
  ])('leaves the wheel alone on a tile %s', async (_, fields, ctrl) => {
    const { container } = mountWithRecord(VideoTile, fields);
    expect(wheel(q(container, '.move-overlay'), -1, ctrl).defaultPrevented).toBe(false);
    await flush();
    expect(bridge.calls).toEqual([]);
  });

  it('a refused zoom goes back to the old value, the pan reset stays', async () => {
    const errors = consoleErrors();
    bridge.reject('tile_set_zoom', 'native: cannot zoom expanded tile');
    const { container } = mountWithRecord(VideoTile, { zoomPercent: 120, panX: 0.1 });
    wheel(q(container, '.move-overlay'), 1);
    await flush();
    expect(current()).toMatchObject({ zoomPercent: 120, panX: 0 });
    expect(errors()).toEqual([['set zoom failed:', 'native: cannot zoom expanded tile']]);
  });
});

describe('rotation', () => {
  it('turns the frame a quarter to the left about its centre, record first', async () => {
    const { container } = mountWithRecord(VideoTile, { x: 0, y: 0, width: 400, height: 225, panX: 0.1 });
    await fireEvent.click(q(container, '.corner-rotate'));
    await flush();
    expect(bridge.calls.map((c) => c.cmd)).toEqual(['tile_activate', 'tile_resize', 'tile_set_rotation']);
    expect(bridge.callsOf('tile_resize')).toEqual([{ id: 't1', x: 88, y: 0, width: 225, height: 400 }]);
    expect(bridge.callsOf('tile_set_rotation')).toEqual([{ id: 't1', degrees: 270 }]);
    expect(current()).toMatchObject({ x: 88, y: 0, width: 225, height: 400, rotation: 270, panX: 0, panY: 0 });
  });

  it('a refused rotation restores the record and sends the old rectangle and rotation again', async () => {
    const errors = consoleErrors();
    failFirst(bridge, 'tile_set_rotation', 1);
    const old = { x: 0, y: 0, width: 400, height: 225, rotation: 90, panX: 0.1, panY: 0.2 };
    const { container } = mountWithRecord(VideoTile, old);
    await fireEvent.click(q(container, '.corner-rotate'));
    await flush();
    expect(tileCalls().map((c) => [c.cmd, c.args])).toEqual([
      ['tile_resize', { id: 't1', x: 88, y: 0, width: 225, height: 400 }],
      ['tile_set_rotation', { id: 't1', degrees: 0 }],
      ['tile_resize', { id: 't1', x: 0, y: 0, width: 400, height: 225 }],
      ['tile_set_rotation', { id: 't1', degrees: 90 }],
    ]);
    expect(current()).toMatchObject(old);
    expect(errors()).toEqual([['rotate failed:', 'native: tile_set_rotation refused']]);
  });

  it('does nothing on an expanded tile', async () => {
    const { container } = mountWithRecord(VideoTile, { isExpanded: true });
    await fireEvent.click(q(container, '.corner-rotate'));
    await flush();
    expect(bridge.calls).toEqual([]);
  });
});

describe('double click expand', () => {
  // Clicks with these time stamps; the clock the handler would read says
  // they came long apart, as on a page busy between them.
  async function clicksAt(container, times) {
    const now = vi.spyOn(Date, 'now');
    for (const [i, t] of times.entries()) {
      now.mockReturnValue(t + 1000 * i);
      const click = new MouseEvent('click', { bubbles: true, cancelable: true });
      Object.defineProperty(click, 'timeStamp', { value: t });
      await fireEvent(q(container, '.move-overlay'), click);
    }
    await flush();
    now.mockRestore();
  }

  it.each([
    [[1000, 1349], 1],
    [[1000, 1350], 0],
    [[1000, 1100, 1200], 1],
    [[100], 0],
    [[100, 300], 1],
  ])('clicks at %j toggle %d time(s)', async (times, toggles) => {
    bridge.answer('tile_toggle_expand', { x: 100, y: 100, width: 400, height: 236 });
    const { container } = mountWithRecord(VideoTile);
    await clicksAt(container, times);
    expect(bridge.callsOf('tile_toggle_expand')).toHaveLength(toggles);
  });

  it('expanding fills the screen and keeps the answered bounds; collapsing takes the answer', async () => {
    screenSize.set({ width: 1280, height: 720 });
    bridge.answer('tile_toggle_expand', { x: 100, y: 100, width: 400, height: 236 });
    const { container } = mountWithRecord(VideoTile);
    await clicksAt(container, [1000, 1100]);
    expect(current()).toMatchObject({
      isExpanded: true,
      x: 0,
      y: 0,
      width: 1280,
      height: 720,
      boundsBeforeExpand: { x: 100, y: 100, width: 400, height: 236 },
    });
    expect(q(container, '.video-tile').classList.contains('expanded')).toBe(true);
    expect(q(container, '.tile-shadow')).toBeNull();

    bridge.answer('tile_toggle_expand', { x: 50, y: 60, width: 300, height: 200 });
    await clicksAt(container, [5000, 5100]);
    expect(current()).toMatchObject({ isExpanded: false, x: 50, y: 60, width: 300, height: 200, boundsBeforeExpand: null });
  });

  it('a toggle puts the tile on top, active, as the native side does', async () => {
    bridge.answer('tile_toggle_expand', { x: 100, y: 100, width: 400, height: 236 });
    const above = tileRecord({ id: 't2', zIndex: 1 });
    const { container } = mountWithRecord(VideoTile, { isActive: false, isExpanded: true, zIndex: 0 }, [above]);
    await clicksAt(container, [1000, 1100]);
    expect(current().isActive).toBe(true);
    expect(current().zIndex).toBeGreaterThan(current('t2').zIndex);
    expect(current('t2').isActive).toBe(false);
  });

  it('a refused toggle leaves the record alone', async () => {
    const errors = consoleErrors();
    bridge.reject('tile_toggle_expand', 'tile not found: t1');
    const { container } = mountWithRecord(VideoTile);
    await clicksAt(container, [1000, 1100]);
    expect(current()).toEqual(tileRecord());
    expect(errors()).toEqual([['toggle expand failed:', 'tile not found: t1']]);
  });
});

describe('close', () => {
  const other = tileRecord({ id: 't2', isActive: false, zIndex: 3 });

  async function close(container) {
    const button = q(container, '.tile-close');
    pointer(button, 'pointerdown');
    await flush();
    await fireEvent.click(button);
    await flush();
  }

  it('focuses on press, destroys on click, removes the record and focuses the tile the answer names', async () => {
    bridge.answer('tile_destroy', 't2');
    const { container } = mountWithRecord(VideoTile, {}, [other]);
    await close(container);
    expect(bridge.calls.map((c) => [c.cmd, c.args.id])).toEqual([
      ['tile_activate', 't1'],
      ['tile_destroy', 't1'],
      ['tile_activate', 't2'],
    ]);
    expect(ids()).toEqual(['t2']);
    expect(current('t2').isActive).toBe(true);
  });

  it('closing the last tile: a null answer, no focus follows', async () => {
    const { container } = mountWithRecord(VideoTile);
    await close(container);
    expect(bridge.calls.map((c) => c.cmd)).toEqual(['tile_activate', 'tile_destroy']);
    expect(ids()).toEqual([]);
  });

  it('a refused destroy keeps the record', async () => {
    const errors = consoleErrors();
    bridge.reject('tile_destroy', 'tile not found: t1');
    const { container } = mountWithRecord(VideoTile);
    await close(container);
    expect(ids()).toEqual(['t1']);
    expect(errors()).toEqual([['tile destroy failed:', 'tile not found: t1']]);
  });

  it('a failed focus after the close raises the named tile on the page alone', async () => {
    const errors = consoleErrors();
    bridge.answer('tile_destroy', 't2');
    bridge.answer('tile_activate', (a) => {
      if (a.id === 't2') throw 'tile not found: t2';
      return null;
    });
    const { container } = mountWithRecord(VideoTile, {}, [other]);
    await close(container);
    expect(current('t2').isActive).toBe(true);
    expect(errors().map(([label]) => label)).toEqual(['focusTile failed:', 'focus after close failed:']);
  });
});

describe('look', () => {
  it('an inactive tile marks no chrome active; a sound-only tile shows its backdrop and has no rotate button', () => {
    const { container } = mountWithRecord(VideoTile, { isActive: false, soundOnly: true, zIndex: 7 });
    const root = q(container, '.video-tile');
    expect([...root.classList]).toEqual(expect.arrayContaining(['video-tile', 'sound-only']));
    expect(root.classList.contains('active')).toBe(false);
    expect(root.style.zIndex).toBe('7');
    expect(q(container, '.sound-only-label').textContent).toBe('SoundOnly');
    expect(q(container, '.corner-rotate')).toBeNull();
    expect(q(container, '.controls-wrap').classList.contains('tile-chrome')).toBe(true);
    expect(q(container, '.tile-close').classList.contains('tile-chrome')).toBe(false);
  });

  it('carries the labels and titles', () => {
    const { container } = mountWithRecord(VideoTile);
    const labels = [...container.querySelectorAll('button')].map((b) => b.getAttribute('aria-label') ?? b.title);
    expect(labels).toEqual([
      'リサイズ',
      'リサイズ',
      'リサイズ',
      '左に90度回転',
      '縦方向にリサイズ',
      '縦方向にリサイズ',
      '横方向にリサイズ',
      '横方向にリサイズ',
      'この動画を終了',
      ...[...q(container, '.control-bar').querySelectorAll('button')].map((b) => b.title),
    ]);
    expect(q(container, '.tile-close').textContent).toBe('×');
    expect(q(container, '.corner-rotate').title).toBe('左に90度回転');
  });
});
