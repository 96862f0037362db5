// A tile's playback status from the native side (mpv:time-pos) into its
// record. A slider the user holds keeps its position; it is only pulled back
// inside a duration that has shrunk below it.
import { get } from 'svelte/store';
import { clampPos, durationOrZero } from './geometry.js';
import { isSeeking, tiles, updateTile } from './stores.js';

export function mergeTileStatus(p) {
  const record = get(tiles).find((t) => t.id === p.id);
  if (!record) return;
  const fields = {};
  if (p.duration > 0) fields.duration = durationOrZero(p.duration);
  fields.isPlaying = p.isPlaying;
  if (isSeeking(p.id)) {
    if (p.duration > 0 && record.position > p.duration) fields.position = p.duration;
  } else {
    fields.position = clampPos(p.position, p.duration);
  }
  updateTile(p.id, fields);
}
