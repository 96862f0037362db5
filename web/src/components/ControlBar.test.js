import { beforeEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { fireEvent } from '@testing-library/svelte';
import ControlBar from './ControlBar.svelte';
import { formatTime } from './formatTime.js';
import { seekValue } from './seekValue.js';
import { installFakeBridge, flush } from '../test/fakeBridge.js';
import { addSeeking, isSeeking, removeSeeking, tiles } from '../lib/stores.js';
import { consoleErrors, current, mountWithRecord, pointer, tileRecord } from './tileTestKit.js';

let bridge;

beforeEach(() => {
  bridge = installFakeBridge();
  tiles.set([]);
});

const byTitle = (container, title) => container.querySelector(`[title="${title}"]`);
const sent = () => bridge.calls.filter((c) => c.cmd !== 'tile_activate');

// `how` is 'click', or the value an input event leaves in a slider.
async function act(container, title, how) {
  const el = byTitle(container, title);
  if (how === 'click') await fireEvent.click(el);
  else await fireEvent.input(el, { target: { value: how } });
  await flush();
}

// [control title, click or input value, record fields before, command, arguments in order, answer, record after]
const controls = [
  ['一時停止', 'click', { isPlaying: true }, 'tile_toggle_playback', { id: 't1' }, false, { isPlaying: false }],
  ['音量', '37', {}, 'tile_set_volume', { id: 't1', volume: 0.37 }, null, { volume: 0.37 }],
  ['繰り返し', 'click', { loopFile: true }, 'tile_set_loop', { id: 't1', enabled: false }, null, { loopFile: false }],
  ['A-Bループ OFF', 'click', {}, 'tile_set_ab_loop', { id: 't1', enabled: true, abA: null, abB: null }, null, { abLoopEnabled: true }],
  [
    'A-Bループ ON',
    'click',
    { abLoopEnabled: true, abLoopA: 5, abLoopB: 9 },
    'tile_set_ab_loop',
    { id: 't1', enabled: false, abA: 5, abB: 9 },
    null,
    { abLoopEnabled: false, abLoopA: 5, abLoopB: 9 },
  ],
  ['現在位置を A に', 'click', { abLoopEnabled: true }, 'tile_set_ab_a', { id: 't1' }, 12.5, { abLoopA: 12.5 }],
  ['現在位置を A に', 'click', { abLoopEnabled: true, abLoopA: 30 }, 'tile_clear_ab_a', { id: 't1' }, null, { abLoopA: null }],
  ['現在位置を B に', 'click', { abLoopEnabled: true, abLoopA: 1 }, 'tile_set_ab_b', { id: 't1' }, 44, { abLoopB: 44 }],
  ['現在位置を B に', 'click', { abLoopEnabled: true, abLoopB: 40 }, 'tile_clear_ab_b', { id: 't1' }, null, { abLoopB: null }],
  ['シーク', '42.3', { duration: 100 }, 'tile_seek', { id: 't1', sec: 42.3 }, null, { position: 42.3 }],
];

const labels = {
  tile_toggle_playback: 'toggle playback failed:',
  tile_set_volume: 'set volume failed:',
  tile_set_loop: 'set loop failed:',
  tile_set_ab_loop: 'set ab loop failed:',
  tile_set_ab_a: 'pin A failed:',
  tile_clear_ab_a: 'pin A failed:',
  tile_set_ab_b: 'pin B failed:',
  tile_clear_ab_b: 'pin B failed:',
  tile_seek: 'seek failed:',
};

describe('controls', () => {
  it.each(controls)('%s (%s) on %j: its command after the focus step, the answer into the record', async (title, kind, before, cmd, args, answer, after) => {
    bridge.answer(cmd, answer);
    const { container } = mountWithRecord(ControlBar, before);
    await act(container, title, kind);
    expect(bridge.calls.map((c) => c.cmd)).toEqual(['tile_activate', cmd]);
    const [got] = bridge.callsOf(cmd);
    expect(got).toEqual(args);
    expect(Object.keys(got)).toEqual(Object.keys(args));
    expect(current()).toMatchObject(after);
  });

  it.each(controls)('%s (%s) on %j: a refusal is logged and the record keeps its values', async (title, kind, before, cmd) => {
    const errors = consoleErrors();
    bridge.reject(cmd, 'native: A must be before B');
    const { container } = mountWithRecord(ControlBar, before);
    const was = current();
    await act(container, title, kind);
    // The focus step raises the tile; nothing else may change.
    expect({ ...current(), zIndex: was.zIndex, isActive: was.isActive }).toEqual(was);
    expect(errors()).toEqual([[labels[cmd], 'native: A must be before B']]);
  });

  it('a failed focus step sends nothing', async () => {
    consoleErrors();
    bridge.reject('tile_activate', 'tile not found: t1');
    const { container } = mountWithRecord(ControlBar);
    await act(container, '一時停止', 'click');
    await act(container, '音量', '10');
    expect(sent()).toEqual([]);
    expect(current()).toEqual(tileRecord());
    expect(bridge.callsOf('tile_activate')).toHaveLength(2);
  });

  it.each([
    ['シーク', '42.3', 'tile_seek', { id: 't1', sec: 42.3 }],
    ['音量', '37', 'tile_set_volume', { id: 't1', volume: 0.37 }],
  ])('%s sends the value of its input event, though the slider is put back before the focus step answers', async (title, value, cmd, args) => {
    const activate = bridge.defer('tile_activate');
    const { container } = mountWithRecord(ControlBar);
    const slider = byTitle(container, title);
    await fireEvent.input(slider, { target: { value } });
    slider.value = '10'; // as a status event re-renders it
    activate.resolve(null);
    await flush();
    expect(bridge.callsOf(cmd)).toEqual([args]);
  });

  it('the seek value is limited to the duration', async () => {
    const { container } = mountWithRecord(ControlBar, { duration: 0, position: 3 });
    const seek = byTitle(container, 'シーク');
    seek.disabled = false; // a key or script can still move it; the value sent is clamped
    await act(container, 'シーク', '0.7');
    expect(bridge.callsOf('tile_seek')).toEqual([{ id: 't1', sec: 0.7 }]);
  });

  it('with B at 40 a refused A leaves no A and no marker', async () => {
    consoleErrors();
    bridge.reject('tile_set_ab_a', 'native: A must be before B');
    const { container } = mountWithRecord(ControlBar, { abLoopEnabled: true, abLoopB: 40, duration: 100 });
    await act(container, '現在位置を A に', 'click');
    expect(current().abLoopA).toBeNull();
    expect(byTitle(container, 'A点')).toBeNull();
    expect(byTitle(container, 'B点')).not.toBeNull();
  });
});

describe('what the bar shows', () => {
  it('plays and pauses, loop and A-B looks, pins only while the A-B loop is on', async () => {
    const { container, rerender } = mountWithRecord(ControlBar, { isPlaying: false, loopFile: false });
    const play = byTitle(container, '再生');
    expect(play.textContent).toBe('▶');
    expect(byTitle(container, '繰り返し').classList.contains('on')).toBe(false);
    expect(byTitle(container, '現在位置を A に')).toBeNull();
    await rerender({ tile: tileRecord({ isPlaying: true, abLoopEnabled: true }) });
    expect(byTitle(container, '一時停止').textContent).toBe('⏸');
    expect(byTitle(container, '繰り返し').classList.contains('on')).toBe(true);
    expect(byTitle(container, 'A-Bループ ON').classList.contains('on')).toBe(true);
    expect([...container.querySelectorAll('.pin')].map((b) => b.textContent)).toEqual(['A', 'B']);
  });

  it.each([
    // [record fields, slider disabled, max, value, time text, A marker left, B marker left]
    [{ duration: 0, position: 12, abLoopA: 5 }, true, '1', '0', '0:12 / --:--', null, null],
    [{ duration: 125, position: 130 }, false, '125', '125', '2:05 / 2:05', null, null],
    [{ duration: 120, position: 30, abLoopA: 30, abLoopB: 200 }, false, '120', '30', '0:30 / 2:00', '25%', '100%'],
  ])('%j', (fields, disabled, max, value, text, markerA, markerB) => {
    const { container } = mountWithRecord(ControlBar, fields);
    const seek = byTitle(container, 'シーク');
    expect([seek.disabled, seek.max, seek.value]).toEqual([disabled, max, value]);
    expect(byTitle(container, '再生位置 / 長さ').textContent).toBe(text);
    expect(byTitle(container, 'A点')?.style.left ?? null).toBe(markerA);
    expect(byTitle(container, 'B点')?.style.left ?? null).toBe(markerB);
  });

  it('the volume slider shows the record as a percentage', () => {
    const { container } = mountWithRecord(ControlBar, { volume: 0.37 });
    expect(byTitle(container, '音量').value).toBe('37');
  });

  it.each([
    // [position, duration, slider width, value]: up to two pixels a second the
    // thumb moves at the time text's second, else in whole pixels
    [42.1, 300, 300, 42],
    [42.9, 300, 300, 42],
    [43.9, 600, 300, 44],
    [43.9, 300, 500, (72 / 500) * 300],
    [300, 300, 300, 300],
    [42.9, 149, 300, (86 / 300) * 149],
    [4.25, 10, 300, 128 / 30],
    [4.25, 10, 0, 4.25],
  ])('seekValue(%s, %s, %s) is %s', (position, duration, width, value) => {
    expect(seekValue(position, duration, width)).toBeCloseTo(value, 9);
  });

  it.each([
    [0, '0:00'],
    [5.9, '0:05'],
    [65, '1:05'],
    [3599.99, '59:59'],
    [3600, '1:00:00'],
    [36000, '10:00:00'],
    [-1, '0:00'],
    [NaN, '0:00'],
    [Infinity, '0:00'],
    [null, '0:00'],
  ])('formatTime(%s) is %s', (t, text) => {
    expect(formatTime(t)).toBe(text);
  });
});

describe('seek slider and the seeking set', () => {
  // The webview's own slider drag needs the pointer: nothing is captured.
  function noCapture() {
    const capture = vi.fn();
    Element.prototype.setPointerCapture = capture;
    onTestFinished(() => delete Element.prototype.setPointerCapture);
    return capture;
  }

  it.each(['pointerup', 'pointercancel'])('a press holds the tile in the set until %s of its pointer on the window', (end) => {
    const capture = noCapture();
    const { container } = mountWithRecord(ControlBar);
    const seek = byTitle(container, 'シーク');
    pointer(seek, 'pointerdown', { id: 4 });
    expect(isSeeking('t1')).toBe(true);
    pointer(window, end, { id: 5 });
    expect(isSeeking('t1')).toBe(true);
    pointer(document.body, end, { id: 4 });
    expect(isSeeking('t1')).toBe(false);
    expect(capture).not.toHaveBeenCalled();
  });

  it('a bar removed while its slider is held lets the tile go and stops listening', () => {
    const { container, unmount } = mountWithRecord(ControlBar);
    pointer(byTitle(container, 'シーク'), 'pointerdown', { id: 4 });
    unmount();
    expect(isSeeking('t1')).toBe(false);
    addSeeking('t1');
    pointer(window, 'pointerup', { id: 4 });
    expect(isSeeking('t1')).toBe(true);
    removeSeeking('t1');
  });
});
