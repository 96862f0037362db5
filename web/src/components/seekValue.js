/**
 * The seek slider's value for a position, moved only in whole pixels of a
 * slider `width` pixels wide, so that the page repaints at the rate the thumb
 * moves, not at every status. Where a second is at most two pixels of the
 * slider, the thumb follows the time text's whole second instead, so the two
 * change in the same frame. Without a width (not laid out) the position itself.
 */
export function seekValue(position, duration, width) {
  if (!(width > 0)) return position;
  const at = duration * 2 >= width && position < duration ? Math.floor(position) : position;
  return (Math.round((at / duration) * width) / width) * duration;
}
