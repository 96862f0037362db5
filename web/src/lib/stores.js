// The page's shared state: the tile list, the screen size, the emergency-stop setting, and the
// routines that keep tile records, stacking and focus consistent.
import { derived, writable } from 'svelte/store';
import { tileActivate, tileCreate, tileDestroy } from './commands.js';
import { focusWindow } from './bridge.js';
import { EMERGENCY_STOP_STORAGE_KEY } from './constants.js';
import { clampPos, durationOrZero, newTileRect } from './geometry.js';

export const tiles = writable([]);
export const screenSize = writable({ width: 1920, height: 1080 });

export function readEmergencyStopSetting() {
  try {
    const stored = localStorage.getItem(EMERGENCY_STOP_STORAGE_KEY);
    return stored === null ? true : stored === '1';
  } catch {
    return true;
  }
}

export const emergencyStopEnabled = writable(readEmergencyStopSetting());

// Written at once and on every change, so the key always holds "1" or "0".
emergencyStopEnabled.subscribe((enabled) => {
  try {
    localStorage.setItem(EMERGENCY_STOP_STORAGE_KEY, enabled ? '1' : '0');
  } catch {
    // Without storage the setting lasts only as long as the page.
  }
});

export const activeTile = derived(tiles, (list) => list.find((t) => t.isActive));

// Tiles whose seek slider is held: status events must not move those sliders.
const seeking = new Set();
export const addSeeking = (id) => void seeking.add(id);
export const removeSeeking = (id) => void seeking.delete(id);
export const isSeeking = (id) => seeking.has(id);

let zOrderCounter = 1;

// The tile goes on top; the others keep their levels. So the frames stack in
// the order of activation, the order in which the native side stacks the
// pictures, and the frame that takes a press is the picture seen there.
export function raiseTile(id) {
  zOrderCounter += 1;
  const n = zOrderCounter;
  tiles.update((list) =>
    list.map((t) => (t.id === id ? { ...t, isActive: true, zIndex: n } : { ...t, isActive: false })),
  );
}

export function updateTile(id, fields) {
  tiles.update((list) => {
    const index = list.findIndex((t) => t.id === id);
    if (index < 0) return list;
    const next = list.slice();
    next[index] = { ...list[index], ...fields };
    return next;
  });
}

export function removeTile(id) {
  seeking.delete(id);
  tiles.update((list) => list.filter((t) => t.id !== id));
}

// Focus requests run one after another in the order made, so the native active tile, the page's
// stacking and the window focus always end up agreeing.
let focusChain = Promise.resolve();

export function focusTile(id) {
  const request = focusChain.then(async () => {
    await tileActivate(id);
    raiseTile(id);
    await focusWindow();
  });
  focusChain = request.catch((err) => {
    console.error('focusTile failed:', err);
  });
  return request;
}

/** The record of a tile just made from `path`, `info` being tile_create's answer: not yet active, its view as libmpv starts it. */
export function newTileRecord(path, info) {
  return {
    id: info.id,
    path,
    x: info.x,
    y: info.y,
    width: info.width,
    height: info.height,
    zIndex: 10,
    isActive: false,
    isExpanded: false,
    boundsBeforeExpand: null,
    isPlaying: info.isPlaying,
    position: clampPos(info.position, info.duration),
    duration: durationOrZero(info.duration),
    volume: 1,
    loopFile: true,
    abLoopEnabled: false,
    abLoopA: null,
    abLoopB: null,
    rotation: 0,
    zoomPercent: 100,
    panX: 0,
    panY: 0,
    soundOnly: info.soundOnly,
  };
}

export async function addTileForPath(path, screen, cx, cy) {
  const centreX = cx ?? screen.width / 2;
  const centreY = cy ?? screen.height / 2;
  const r = newTileRect(centreX, centreY, screen.width, screen.height);
  const info = await tileCreate(path, r.x, r.y, r.width, r.height);
  const id = info.id;
  try {
    tiles.update((list) => [...list, newTileRecord(path, info)]);
    await focusTile(id);
    return id;
  } catch (err) {
    try {
      await tileDestroy(id);
    } catch (destroyErr) {
      console.error('rollback tile destroy failed:', destroyErr);
    }
    removeTile(id);
    throw err;
  }
}
