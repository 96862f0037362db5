// Pure arithmetic of the tile widget's drags, wheel zoom and rotation.
import { MIN_TILE_SIZE } from '../lib/constants.js';

export const RESIZE_MIN = MIN_TILE_SIZE;
export const ZOOM_MIN = 20;
export const ZOOM_MAX = 500;
export const ZOOM_STEP = 20;

/** Nearest integer, halves towards positive infinity. */
export function roundHalfUp(v) {
  return Math.floor(v + 0.5);
}

/**
 * The rectangle of a move or resize drag, before it is clamped into the
 * screen: the edge opposite the dragged one stays put, also at the minimum.
 */
export function dragRect(mode, start, dx, dy, m = RESIZE_MIN) {
  let { x, y, width, height } = start;
  const grow = (size, d) => Math.max(m, size + d);
  switch (mode) {
    case 'move':
      x += dx;
      y += dy;
      break;
    case 'resize-br':
      width = grow(start.width, dx);
      height = grow(start.height, dy);
      break;
    case 'resize-bl':
      width = grow(start.width, -dx);
      height = grow(start.height, dy);
      x += start.width - width;
      break;
    case 'resize-tl':
      width = grow(start.width, -dx);
      height = grow(start.height, -dy);
      x += start.width - width;
      y += start.height - height;
      break;
    case 'resize-t':
      height = grow(start.height, -dy);
      y += start.height - height;
      break;
    case 'resize-b':
      height = grow(start.height, dy);
      break;
    case 'resize-l':
      width = grow(start.width, -dx);
      x += start.width - width;
      break;
    case 'resize-r':
      width = grow(start.width, dx);
      break;
    default:
      throw new Error(`unknown drag mode ${mode}`);
  }
  return { x, y, width, height };
}

/** A quarter turn to the left: 0, 270, 180, 90, 0, ... */
export function nextRotation(rotation) {
  return (rotation - 90 + 360) % 360;
}

/** The frame turned about its centre, sides swapped, before clamping. */
export function rotatedRect({ x, y, width, height }) {
  const cx = x + width / 2;
  const cy = y + height / 2;
  return {
    x: roundHalfUp(cx - height / 2),
    y: roundHalfUp(cy - width / 2),
    width: height,
    height: width,
  };
}

/** Zoom after one wheel step: in on a negative vertical delta, else out. */
export function nextZoom(zoom, deltaY) {
  const step = deltaY < 0 ? ZOOM_STEP : -ZOOM_STEP;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom + step));
}
