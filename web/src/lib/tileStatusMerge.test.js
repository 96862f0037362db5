import { beforeEach, expect, it } from 'vitest';
import { get } from 'svelte/store';
import { mergeTileStatus } from './tileStatusMerge.js';
import { addSeeking, removeSeeking, tiles } from './stores.js';

beforeEach(() => tiles.set([]));

it('status merges into the record; a held slider keeps its position', () => {
  tiles.set([{ id: 'a', position: 50, duration: 100, isPlaying: true }]);
  mergeTileStatus({ id: 'a', position: 120, duration: 0, isPlaying: false });
  expect(get(tiles)[0]).toMatchObject({ position: 120, duration: 100, isPlaying: false });

  addSeeking('a');
  mergeTileStatus({ id: 'a', position: 5, duration: 90, isPlaying: true });
  expect(get(tiles)[0]).toMatchObject({ position: 90, duration: 90, isPlaying: true });
  mergeTileStatus({ id: 'a', position: 7, duration: 0, isPlaying: true });
  expect(get(tiles)[0].position).toBe(90);
  removeSeeking('a');
  mergeTileStatus({ id: 'a', position: null, duration: 90, isPlaying: true });
  expect(get(tiles)[0].position).toBe(0);
});

it('the status of a tile no longer on the page changes nothing', () => {
  const list = [{ id: 'a', position: 50, duration: 100, isPlaying: true }];
  tiles.set(list);
  mergeTileStatus({ id: 'gone', position: 1, duration: 2, isPlaying: false });
  expect(get(tiles)).toBe(list);
});
