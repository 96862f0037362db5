import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import { flush, installFakeBridge } from '../test/fakeBridge.js';

const KEY = 'vexaplayerqzv.emergencyStop';

// Each test gets fresh stores and module state, as a newly loaded page would.
async function freshStores() {
  vi.resetModules();
  return import('./stores.js');
}

function info(id, extra = {}) {
  return { id, x: 10, y: 20, width: 576, height: 324, isPlaying: true, position: 1, duration: 10, soundOnly: false, ...extra };
}

afterEach(() => vi.restoreAllMocks());

describe('emergency-stop setting', () => {
  it.each([
    ['nothing stored', null, true, '1'],
    ['"1"', '1', true, '1'],
    ['"0"', '0', false, '0'],
    ['"true"', 'true', false, '0'],
  ])('%s reads and persists', async (_name, stored, expected, written) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    const { emergencyStopEnabled } = await freshStores();
    expect(get(emergencyStopEnabled)).toBe(expected);
    expect(localStorage.getItem(KEY)).toBe(written);
  });

  it('reads on and keeps working when storage throws', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const { emergencyStopEnabled } = await freshStores();
    expect(get(emergencyStopEnabled)).toBe(true);
    emergencyStopEnabled.set(false);
    expect(get(emergencyStopEnabled)).toBe(false);
  });

  it('writes every change', async () => {
    const { emergencyStopEnabled } = await freshStores();
    emergencyStopEnabled.set(false);
    expect(localStorage.getItem(KEY)).toBe('0');
    emergencyStopEnabled.set(true);
    expect(localStorage.getItem(KEY)).toBe('1');
  });
});

describe('store notifications', () => {
  it('same boolean or number notifies nobody; a list or record always does', async () => {
    const { emergencyStopEnabled, screenSize, tiles } = await freshStores();
    const seen = { stop: 0, screen: 0, tiles: 0 };
    emergencyStopEnabled.subscribe(() => seen.stop++);
    screenSize.subscribe(() => seen.screen++);
    tiles.subscribe(() => seen.tiles++);
    expect(seen).toEqual({ stop: 1, screen: 1, tiles: 1 });

    emergencyStopEnabled.set(true);
    const sameSize = get(screenSize);
    screenSize.set(sameSize);
    tiles.set(get(tiles));
    expect(seen).toEqual({ stop: 1, screen: 2, tiles: 2 });
  });

  it('starts with an empty list and a full HD screen', async () => {
    const { screenSize, tiles } = await freshStores();
    expect(get(tiles)).toEqual([]);
    expect(get(screenSize)).toEqual({ width: 1920, height: 1080 });
  });
});

describe('tile records', () => {
  let s;
  beforeEach(async () => {
    s = await freshStores();
    s.tiles.set([
      { id: 'a', zIndex: 10, isActive: false, x: 0 },
      { id: 'b', zIndex: 10, isActive: false, x: 0 },
    ]);
  });

  it('raiseTile puts one tile on top and leaves the others at their levels, so they stack in the order of activation', () => {
    s.raiseTile('b');
    s.raiseTile('a');
    expect(get(s.tiles).map((t) => [t.id, t.isActive, t.zIndex])).toEqual([
      ['a', true, 3],
      ['b', false, 2],
    ]);
    s.raiseTile('unknown');
    expect(get(s.tiles).map((t) => [t.isActive, t.zIndex])).toEqual([
      [false, 3],
      [false, 2],
    ]);
    expect(get(s.activeTile)).toBeUndefined();
  });

  it('updateTile merges in place and ignores unknown ids', () => {
    s.updateTile('a', { x: 5, position: 2 });
    expect(get(s.tiles)[0]).toEqual({ id: 'a', zIndex: 10, isActive: false, x: 5, position: 2 });
    const before = get(s.tiles);
    s.updateTile('zz', { x: 1 });
    expect(get(s.tiles)).toBe(before);
  });

  it('removeTile also forgets a held seek slider', () => {
    s.addSeeking('a');
    expect(s.isSeeking('a')).toBe(true);
    s.removeTile('a');
    expect(s.isSeeking('a')).toBe(false);
    expect(get(s.tiles).map((t) => t.id)).toEqual(['b']);
  });

  it('activeTile is the first active record', () => {
    s.raiseTile('a');
    expect(get(s.activeTile).id).toBe('a');
  });
});

describe('focus queue', () => {
  it('runs requests one at a time in order, a failure not blocking the next', async () => {
    const bridge = installFakeBridge();
    const activate = bridge.defer('tile_activate');
    const s = await freshStores();
    s.tiles.set([{ id: 'a' }, { id: 'b' }]);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});

    const first = s.focusTile('a');
    const second = s.focusTile('b');
    await flush();
    expect(bridge.callsOf('tile_activate')).toEqual([{ id: 'a' }]);

    activate.reject('tile not found: a', 0);
    await expect(first).rejects.toBe('tile not found: a');
    await flush();
    expect(bridge.callsOf('tile_activate')).toEqual([{ id: 'a' }, { id: 'b' }]);
    expect(bridge.windowCalls).toEqual([]);
    expect(error).toHaveBeenCalledWith('focusTile failed:', 'tile not found: a');

    activate.resolve(null, 1);
    await second;
    expect(bridge.windowCalls).toEqual(['setFocus']);
    expect(get(s.activeTile).id).toBe('b');
  });

  it('sends the next activation only after the window focus has finished', async () => {
    const bridge = installFakeBridge();
    let releaseFocus;
    bridge.window.setFocus = () => new Promise((r) => (releaseFocus = r));
    const s = await freshStores();
    s.focusTile('a');
    const second = s.focusTile('b');
    await flush();
    expect(bridge.callsOf('tile_activate')).toEqual([{ id: 'a' }]);
    releaseFocus();
    await flush();
    expect(bridge.callsOf('tile_activate')).toEqual([{ id: 'a' }, { id: 'b' }]);
    releaseFocus();
    await second;
  });
});

describe('addTileForPath', () => {
  it('creates, records and focuses; three tiles end at levels 2, 3 and 4', async () => {
    const bridge = installFakeBridge();
    let n = 0;
    bridge.answer('tile_create', (args) => info(`t${++n}`, { x: args.x, y: args.y }));
    const s = await freshStores();
    const screen = { width: 1920, height: 1080 };

    expect(await s.addTileForPath('/v/a.mp4', screen)).toBe('t1');
    await s.addTileForPath('/v/b.mp4', screen, 100, null);
    await s.addTileForPath('/v/c.mp4', screen, 500, 400);

    expect(bridge.callsOf('tile_create')).toEqual([
      { path: '/v/a.mp4', x: 672, y: 378, width: 576, height: 324 },
      { path: '/v/b.mp4', x: 0, y: 378, width: 576, height: 324 },
      { path: '/v/c.mp4', x: 212, y: 238, width: 576, height: 324 },
    ]);
    expect(Object.keys(bridge.callsOf('tile_create')[0])).toEqual(['path', 'x', 'y', 'width', 'height']);
    expect(get(s.tiles).map((t) => [t.id, t.zIndex, t.isActive])).toEqual([
      ['t1', 2, false],
      ['t2', 3, false],
      ['t3', 4, true],
    ]);
  });

  it('builds the record from the answer with the defaults', async () => {
    const bridge = installFakeBridge();
    bridge.answer('tile_create', info('t1', { position: 30, duration: 20, soundOnly: true, isPlaying: false }));
    const s = await freshStores();
    await s.addTileForPath('/v/a.mp3', { width: 1920, height: 1080 });
    expect(get(s.tiles)[0]).toEqual({
      id: 't1',
      path: '/v/a.mp3',
      x: 10,
      y: 20,
      width: 576,
      height: 324,
      zIndex: 2,
      isActive: true,
      isExpanded: false,
      boundsBeforeExpand: null,
      isPlaying: false,
      position: 20,
      duration: 20,
      volume: 1,
      loopFile: true,
      abLoopEnabled: false,
      abLoopA: null,
      abLoopB: null,
      rotation: 0,
      zoomPercent: 100,
      panX: 0,
      panY: 0,
      soundOnly: true,
    });
  });

  it('a rejected creation leaves nothing and destroys nothing', async () => {
    const bridge = installFakeBridge();
    bridge.reject('tile_create', 'invalid path: empty path');
    const s = await freshStores();
    await expect(s.addTileForPath(' ', { width: 1920, height: 1080 })).rejects.toBe('invalid path: empty path');
    expect(get(s.tiles)).toEqual([]);
    expect(bridge.callsOf('tile_destroy')).toEqual([]);
  });

  it('a failed focus destroys the new tile again and passes the error on', async () => {
    const bridge = installFakeBridge();
    bridge.answer('tile_create', info('t1')).reject('tile_activate', 'tile not found: t1').reject('tile_destroy', 'gone');
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const s = await freshStores();
    await expect(s.addTileForPath('/v/a.mp4', { width: 1920, height: 1080 })).rejects.toBe('tile not found: t1');
    expect(bridge.callsOf('tile_destroy')).toEqual([{ id: 't1' }]);
    expect(get(s.tiles)).toEqual([]);
    expect(error).toHaveBeenCalledWith('focusTile failed:', 'tile not found: t1');
    expect(error).toHaveBeenCalledWith('rollback tile destroy failed:', 'gone');
  });
});
