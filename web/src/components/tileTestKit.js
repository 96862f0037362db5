// Test-only helpers for the tile widget and its control bar.
import { render } from '@testing-library/svelte';
import { onTestFinished, vi } from 'vitest';
import { get } from 'svelte/store';
import { newTileRecord, tiles } from '../lib/stores.js';

/** A record as the store holds it after creating a tile for /videos/a.mp4, made active; `fields` override. */
export function tileRecord(fields = {}) {
  const created = newTileRecord('/videos/a.mp4', {
    id: 't1',
    x: 100,
    y: 100,
    width: 400,
    height: 236,
    isPlaying: true,
    position: 0,
    duration: 100,
    soundOnly: false,
  });
  return { ...created, isActive: true, ...fields };
}

/** Renders the component for one record held in `tiles`, following the store as the overlay does. */
export function mountWithRecord(Component, fields = {}, others = []) {
  const rec = tileRecord(fields);
  tiles.set([rec, ...others]);
  const view = render(Component, { tile: rec });
  const unsubscribe = tiles.subscribe((list) => {
    const r = list.find((t) => t.id === rec.id);
    if (r) view.rerender({ tile: r });
  });
  onTestFinished(unsubscribe);
  return view;
}

export const current = (id = 't1') => get(tiles).find((t) => t.id === id);

/** jsdom has no PointerEvent: a mouse event carrying a pointer id serves. */
export function pointer(target, type, { id = 1, x = 0, y = 0, buttons = 1, ctrl = false } = {}) {
  const event = new MouseEvent(type, {
    bubbles: true,
    cancelable: true,
    clientX: x,
    clientY: y,
    buttons,
    ctrlKey: ctrl,
  });
  Object.defineProperty(event, 'pointerId', { value: id });
  target.dispatchEvent(event);
  return event;
}

/** Animation frames run only when the test says so. */
export function manualFrames() {
  const pending = new Map();
  let next = 0;
  vi.stubGlobal('requestAnimationFrame', (cb) => {
    next += 1;
    pending.set(next, cb);
    return next;
  });
  vi.stubGlobal('cancelAnimationFrame', (id) => pending.delete(id));
  onTestFinished(() => vi.unstubAllGlobals());
  return {
    get count() {
      return pending.size;
    },
    run() {
      const due = [...pending.values()];
      pending.clear();
      for (const cb of due) cb(0);
    },
  };
}

/** Makes the fake bridge fail the first `n` calls of `cmd`, then answer `value`. */
export function failFirst(bridge, cmd, n, value = null) {
  let left = n;
  bridge.answer(cmd, () => {
    if (left > 0) {
      left -= 1;
      throw `native: ${cmd} refused`;
    }
    return value;
  });
}

/** console.error lines as [label, error] pairs, kept off the test output. */
export function consoleErrors() {
  const spy = vi.spyOn(console, 'error').mockImplementation(() => {});
  onTestFinished(() => spy.mockRestore());
  return () => spy.mock.calls.map(([label, err]) => [label, err]);
}
