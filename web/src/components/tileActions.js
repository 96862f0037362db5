// What the tile widget's wheel, rotate button, double click and close button
// do: each sends its command and keeps the page's record in step with the
// answer, putting the record back where the command is refused.
import { get } from 'svelte/store';
import { currentRecord } from './tileRecord.js';
import { nextRotation, nextZoom, rotatedRect } from './tileGeometry.js';
import { screenSize, updateTile, removeTile, focusTile, raiseTile } from '../lib/stores.js';
import { clampRect } from '../lib/geometry.js';
import { tileResize, tileSetZoom, tileSetRotation, tileToggleExpand, tileDestroy } from '../lib/commands.js';

const DOUBLE_CLICK_MS = 350;

const rectOf = (r) => ({ x: r.x, y: r.y, width: r.width, height: r.height });
const screen = () => get(screenSize);

/** The actions of one tile widget; `tileOf` gives the widget's tile property. */
export function createTileActions(tileOf) {
  const id = () => tileOf().id;
  const rec = () => currentRecord(tileOf());
  let lastClick = -Infinity;

  function wheelZoom(event) {
    const r = rec();
    if (!r.isActive || r.isExpanded || r.soundOnly || event.ctrlKey) return;
    event.preventDefault();
    event.stopPropagation();
    const old = r.zoomPercent;
    const zoom = nextZoom(old, event.deltaY);
    if (zoom === old) return;
    updateTile(id(), zoom <= 100 ? { zoomPercent: zoom, panX: 0, panY: 0 } : { zoomPercent: zoom });
    tileSetZoom(id(), zoom).catch((e) => {
      console.error('set zoom failed:', e);
      updateTile(id(), { zoomPercent: old });
    });
  }

  async function rotate() {
    if (rec().isExpanded) return;
    try {
      await focusTile(id());
    } catch {
      return;
    }
    const r = rec();
    const old = { ...rectOf(r), rotation: r.rotation, panX: r.panX, panY: r.panY };
    const rotation = nextRotation(r.rotation);
    const { width, height } = screen();
    const rect = clampRect(rotatedRect(r), width, height);
    updateTile(id(), { ...rect, rotation, panX: 0, panY: 0 });
    try {
      await tileResize(id(), rect);
      await tileSetRotation(id(), rotation);
    } catch (e) {
      console.error('rotate failed:', e);
      updateTile(id(), old);
      try {
        await tileResize(id(), rectOf(old));
        await tileSetRotation(id(), old.rotation);
      } catch (e2) {
        console.error('rotate revert failed:', e2);
      }
    }
  }

  // Timed by the event's own time stamp, not by when this handler runs: a
  // busy page must not stretch two quick clicks apart.
  function expandOnDoubleClick(event) {
    const now = event.timeStamp;
    if (now - lastClick < DOUBLE_CLICK_MS) {
      lastClick = -Infinity;
      toggleExpand();
    } else {
      lastClick = now;
    }
  }

  async function toggleExpand() {
    const wasExpanded = rec().isExpanded;
    let answer;
    try {
      answer = await tileToggleExpand(id());
    } catch (e) {
      console.error('toggle expand failed:', e);
      return;
    }
    if (wasExpanded) {
      updateTile(id(), { isExpanded: false, ...rectOf(answer), boundsBeforeExpand: null });
    } else {
      const { width, height } = screen();
      updateTile(id(), { isExpanded: true, boundsBeforeExpand: rectOf(answer), x: 0, y: 0, width, height });
    }
    // The native side has made the tile the active one, on top.
    raiseTile(id());
  }

  function focusSoon() {
    focusTile(id()).catch(() => {}); // focusTile has reported it
  }

  async function close() {
    const closing = id();
    let next;
    try {
      next = await tileDestroy(closing);
    } catch (e) {
      console.error('tile destroy failed:', e);
      return;
    }
    removeTile(closing);
    if (next == null) return;
    try {
      await focusTile(next);
    } catch (e) {
      console.error('focus after close failed:', e);
      raiseTile(next);
    }
  }

  return { wheelZoom, rotate, expandOnDoubleClick, focusSoon, close };
}
