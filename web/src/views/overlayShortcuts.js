// The overlay's keys and Ctrl+wheel, taken on the document before the page's
// own handlers: Enter ends the program while the emergency stop is on, Left
// and Right seek the active tile, Ctrl+O opens a file, Ctrl+A and Ctrl+B set
// or clear an A-B loop point, Ctrl+wheel pans the zoomed active tile.
import { get } from 'svelte/store';
import {
  exitApp,
  tileClearAbA,
  tileClearAbB,
  tileNudgePan,
  tileSeek,
  tileSetAbA,
  tileSetAbB,
} from '../lib/commands.js';
import { activeTile, emergencyStopEnabled, tiles, updateTile } from '../lib/stores.js';
import { panDelta, wheelDelta } from '../lib/tilePan.js';

const KEY_SEEK_STEP = 10;

async function seekActive(tile, target) {
  try {
    await tileSeek(tile.id, target);
    updateTile(tile.id, { position: target });
  } catch (err) {
    console.error('keyboard seek failed:', err);
  }
}

async function toggleAbPoint(tile, point) {
  const isA = point === 'A';
  const key = isA ? 'abLoopA' : 'abLoopB';
  try {
    if (tile[key] !== null) {
      await (isA ? tileClearAbA : tileClearAbB)(tile.id);
      updateTile(tile.id, { [key]: null });
    } else {
      const value = await (isA ? tileSetAbA : tileSetAbB)(tile.id);
      updateTile(tile.id, { [key]: value });
    }
  } catch (err) {
    console.error(`AB ${point} toggle failed:`, err);
  }
}

/**
 * Listens on the document until the returned function is called. Outside
 * the program nothing is done; `explorer()` tells whether the overlay is in
 * explorer mode, `openPicked` opens a file the user picks.
 */
export function listenForShortcuts({ inWebview, explorer, openPicked }) {
  function onKeydown(event) {
    if (!inWebview) return;
    const code = event.code;
    if ((code === 'Enter' || code === 'NumpadEnter') && !explorer() && get(emergencyStopEnabled)) {
      event.preventDefault();
      exitApp().catch(() => {});
      return;
    }
    const active = get(activeTile);
    if ((code === 'ArrowLeft' || code === 'ArrowRight') && !explorer() && active) {
      event.preventDefault();
      let target;
      if (code === 'ArrowLeft') {
        target = Math.max(0, active.position - KEY_SEEK_STEP);
      } else {
        const limit = active.duration > 0 ? active.duration : active.position + KEY_SEEK_STEP;
        target = Math.min(limit, active.position + KEY_SEEK_STEP);
      }
      seekActive(active, target);
      return;
    }
    if (event.ctrlKey && typeof event.key === 'string' && event.key.toLowerCase() === 'o') {
      event.preventDefault();
      openPicked();
      return;
    }
    if (event.ctrlKey && (code === 'KeyA' || code === 'KeyB')) {
      const target = active ?? get(tiles).find((t) => t.abLoopEnabled);
      if (!target || !target.abLoopEnabled) return;
      event.preventDefault();
      event.stopPropagation();
      toggleAbPoint(target, code === 'KeyA' ? 'A' : 'B');
    }
  }

  function onWheel(event) {
    if (!inWebview || explorer() || !event.ctrlKey) return;
    const active = get(activeTile);
    if (!active || active.isExpanded || !(active.zoomPercent > 100)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const d = wheelDelta(event);
    const { panX, panY } = panDelta(d.dx, d.dy, active.width, active.height, active.zoomPercent);
    if (panX === 0 && panY === 0) return;
    tileNudgePan(active.id, panX, panY).then(
      (answer) => updateTile(active.id, { panX: answer.pan_x, panY: answer.pan_y }),
      (err) => console.error('pan nudge failed:', err),
    );
  }

  document.addEventListener('keydown', onKeydown, true);
  // Not passive: the pan takes the wheel from the page.
  document.addEventListener('wheel', onWheel, { capture: true, passive: false });
  return () => {
    document.removeEventListener('keydown', onKeydown, true);
    document.removeEventListener('wheel', onWheel, { capture: true });
  };
}
