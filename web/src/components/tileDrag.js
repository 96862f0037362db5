// The tile widget's pointer drags: a move or a pan from the move surface, a
// resize from a handle. The frame follows the pointer at once; the native
// side hears of it once a frame and once more at the end, after the drag's
// focus step.
import { get } from 'svelte/store';
import { currentRecord } from './tileRecord.js';
import { dragRect, roundHalfUp } from './tileGeometry.js';
import { screenSize, updateTile, focusTile } from '../lib/stores.js';
import { clampRect } from '../lib/geometry.js';
import { panDelta } from '../lib/tilePan.js';
import { tileMove, tileResize, tileNudgePan } from '../lib/commands.js';

const rectOf = (r) => ({ x: r.x, y: r.y, width: r.width, height: r.height });
const screen = () => get(screenSize);

/**
 * The drags of one tile widget; `tileOf` gives the widget's tile property.
 * `pressMove` and `pressHandle(event, mode)` take the presses; `destroy`
 * ends any drag with the widget.
 */
export function createTileDrag(tileOf) {
  const id = () => tileOf().id;
  const rec = () => currentRecord(tileOf());

  // Drag state; lost with the widget.
  let mode = 'none';
  let pointerId = -1;
  let pressX = 0;
  let pressY = 0;
  let startBounds = null;
  let panApplied = { x: 0, y: 0 };
  let panLatest = { x: 0, y: 0 };
  let frame = null;
  let pressedEl = null;
  // Whether the drag's focus step succeeded, once it has answered: the drag's
  // commands wait for it, the pointer does not.
  let focused = null;
  let ending = false;
  let destroyed = false;

  function cancelFrame() {
    if (frame !== null) {
      cancelAnimationFrame(frame);
      frame = null;
    }
  }

  function addWindowListeners() {
    window.addEventListener('pointermove', onWindowMove);
    window.addEventListener('pointerup', onWindowEnd);
    window.addEventListener('pointercancel', onWindowEnd);
  }

  function removeWindowListeners() {
    window.removeEventListener('pointermove', onWindowMove);
    window.removeEventListener('pointerup', onWindowEnd);
    window.removeEventListener('pointercancel', onWindowEnd);
  }

  function releaseCapture() {
    try {
      if (pressedEl?.hasPointerCapture?.(pointerId)) pressedEl.releasePointerCapture(pointerId);
    } catch {
      // The pointer may be gone already; nothing is held then.
    }
  }

  function clearDrag() {
    mode = 'none';
    pointerId = -1;
    startBounds = null;
    pressedEl = null;
    focused = null;
    ending = false;
  }

  // The drag follows the pointer from the press on, however long the focus
  // step takes to answer: listening only after it would lose a quick drag.
  // Its commands wait for the focus step; when that fails, the drag is
  // dropped and the tile goes back to where it was, nothing sent.
  function beginDrag(event, dragMode, element) {
    mode = dragMode;
    pointerId = event.pointerId;
    pressX = event.clientX;
    pressY = event.clientY;
    startBounds = rectOf(rec());
    panApplied = { x: 0, y: 0 };
    panLatest = { x: 0, y: 0 };
    pressedEl = element;
    const step = focusTile(id()).then(
      () => true,
      () => false, // focusTile has reported it
    );
    focused = step;
    step.then((ok) => {
      if (!ok && focused === step) dropDrag();
    });
    addWindowListeners();
    try {
      element.setPointerCapture(event.pointerId);
    } catch {
      // Without the capture the window listeners still see the pointer.
    }
  }

  function dropDrag() {
    removeWindowListeners();
    cancelFrame();
    releaseCapture();
    if (mode !== 'pan' && !destroyed) updateTile(id(), startBounds);
    clearDrag();
  }

  // Whether the drag may send its commands: its focus step succeeded and the
  // widget is still there.
  async function mayProceed() {
    return (await focused) && !destroyed;
  }

  // A drag's command, sent once its focus step has succeeded; in the order
  // the drag makes them, since they all wait for the same step.
  function afterFocus(send) {
    return mayProceed().then((ok) => (ok ? send() : undefined));
  }

  // While a drag is on, up to the answer of its final command, further
  // presses start nothing, so each drag ends once.
  function pressMove(event) {
    const r = rec();
    if (r.isExpanded || mode !== 'none') return;
    if (event.target instanceof Element && event.target.closest('.no-drag')) return;
    const pan = event.ctrlKey && r.zoomPercent > 100;
    beginDrag(event, pan ? 'pan' : 'move', event.currentTarget);
  }

  function pressHandle(event, handleMode) {
    if (rec().isExpanded) return;
    event.stopPropagation();
    if (mode !== 'none') return;
    beginDrag(event, handleMode, event.currentTarget);
  }

  function sendBounds(dragMode, r) {
    return dragMode === 'move'
      ? tileMove(id(), r.x, r.y)
      : tileResize(id(), r);
  }

  function panStep(ix, iy) {
    const r = rec();
    return panDelta(ix, iy, r.width, r.height, r.zoomPercent);
  }

  async function nudge(step) {
    const answer = await tileNudgePan(id(), step.panX, step.panY);
    updateTile(id(), { panX: answer.pan_x, panY: answer.pan_y });
  }

  function onWindowMove(event) {
    if (mode === 'none' || ending || event.pointerId !== pointerId) return;
    if ((event.buttons & 1) === 0) {
      endDrag(event);
      return;
    }
    const dx = event.clientX - pressX;
    const dy = event.clientY - pressY;
    if (mode === 'pan') {
      panLatest = { x: dx, y: dy };
      if (frame === null) frame = requestAnimationFrame(flushPan);
      return;
    }
    if (rec().isExpanded) {
      endDrag(event);
      return;
    }
    const { width, height } = screen();
    const r = clampRect(dragRect(mode, startBounds, roundHalfUp(dx), roundHalfUp(dy)), width, height);
    updateTile(id(), r);
    cancelFrame();
    const dragMode = mode;
    frame = requestAnimationFrame(() => {
      frame = null;
      afterFocus(() => sendBounds(dragMode, r)).catch((e) => console.error('sync bounds during drag failed:', e));
    });
  }

  function flushPan() {
    frame = null;
    const ix = panLatest.x - panApplied.x;
    const iy = panLatest.y - panApplied.y;
    panApplied = { ...panLatest };
    afterFocus(() => {
      const step = panStep(ix, iy);
      if (step.panX !== 0 || step.panY !== 0) return nudge(step);
    }).catch((e) => console.error('pan sync failed:', e));
  }

  function onWindowEnd(event) {
    if (mode === 'none' || ending || event.pointerId !== pointerId) return;
    endDrag(event);
  }

  async function endDrag(event) {
    ending = true;
    if (mode === 'pan') {
      cancelFrame();
      const ix = event.clientX - pressX - panApplied.x;
      const iy = event.clientY - pressY - panApplied.y;
      if (!(await mayProceed())) return;
      const step = panStep(ix, iy);
      if (step.panX !== 0 || step.panY !== 0) {
        try {
          await nudge(step);
        } catch (e) {
          console.error('pan flush failed:', e);
        }
      }
      removeWindowListeners();
      releaseCapture();
    } else {
      removeWindowListeners();
      cancelFrame();
      releaseCapture();
      if (!(await mayProceed())) return;
      if (!rec().isExpanded) await finishBounds(mode, startBounds);
    }
    clearDrag();
  }

  // The final command of a move or resize drag, and the way back when it is
  // refused. A tile that expands while it is under way (a double click's
  // second press began the drag) keeps the expanded frame: the native side
  // refuses moves of an expanded tile, and the start bounds are stale then.
  async function finishBounds(dragMode, start) {
    const { width, height } = screen();
    const r = clampRect(rectOf(rec()), width, height);
    updateTile(id(), r);
    try {
      await sendBounds(dragMode, r);
    } catch (e) {
      console.error('sync bounds failed:', e);
      if (rec().isExpanded) return;
      updateTile(id(), start);
      try {
        await sendBounds(dragMode, start);
      } catch (e2) {
        console.error('sync bounds revert failed:', e2);
      }
    }
  }

  function destroy() {
    destroyed = true;
    removeWindowListeners();
    cancelFrame();
    releaseCapture();
    clearDrag();
  }

  return { pressMove, pressHandle, destroy };
}
