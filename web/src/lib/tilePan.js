import { CONTROL_BAR_HEIGHT, PAN_GAIN } from './constants.js';

const LINE_PX = 16;
const PAGE_PX = 100;

// The wheel movement in pixels whatever unit the event reports it in.
export function wheelDelta(event) {
  const scale = event.deltaMode === 1 ? LINE_PX : event.deltaMode === 2 ? PAGE_PX : 1;
  return { dx: event.deltaX * scale, dy: event.deltaY * scale };
}

// A movement in pixels as a share of the zoomed video area, the unit tile_nudge_pan takes.
export function panDelta(dx, dy, width, height, zoomPercent) {
  const s = zoomPercent / 100;
  if (!(s > 1)) return { panX: 0, panY: 0 };
  return {
    panX: (dx / (Math.max(width, 1) * s)) * PAN_GAIN,
    panY: (dy / (Math.max(height - CONTROL_BAR_HEIGHT, 1) * s)) * PAN_GAIN,
  };
}
