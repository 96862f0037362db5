import { get } from 'svelte/store';
import { tiles } from '../lib/stores.js';

/**
 * The tile's record as the store holds it now. A component's property
 * catches up with the store only when the page next renders, and an action
 * that has just changed the record (or waited for the focus step) must see
 * the latest values; the property serves once the record has left the store.
 */
export function currentRecord(tile) {
  return get(tiles).find((r) => r.id === tile.id) ?? tile;
}
