import { beforeEach, describe, expect, it, onTestFinished } from 'vitest';
import { createTileDrag } from './tileDrag.js';
import { installFakeBridge, flush } from '../test/fakeBridge.js';
import { screenSize, tiles } from '../lib/stores.js';
import { consoleErrors, current, failFirst, manualFrames, pointer, tileRecord } from './tileTestKit.js';

let bridge;
let frames;

beforeEach(() => {
  bridge = installFakeBridge();
  frames = manualFrames();
  screenSize.set({ width: 1920, height: 1080 });
  tiles.set([]);
});

const tileCalls = () => bridge.calls.filter((c) => c.cmd.startsWith('tile_') && c.cmd !== 'tile_activate');
const withKeys = (args) => ({ keys: Object.keys(args), ...args });

// The drags of one tile held in `tiles`, pressed on bare elements that stand
// in for the widget's move surface and its handles.
function dragTile(fields = {}) {
  const tile = tileRecord(fields);
  tiles.set([tile]);
  const drag = createTileDrag(() => tile);
  onTestFinished(drag.destroy);
  const pressable = (listener) => {
    const el = document.createElement('div');
    el.addEventListener('pointerdown', listener);
    return el;
  };
  return {
    drag,
    surface: pressable(drag.pressMove),
    handle: (mode) => pressable((e) => drag.pressHandle(e, mode)),
  };
}

async function press(el, opts) {
  pointer(el, 'pointerdown', opts);
  await flush();
}

describe('move drag', () => {
  it('follows the pointer at once, sends the newest rectangle once a frame, and once more at the end', async () => {
    const { surface } = dragTile({ x: 100, y: 100 });
    await press(surface, { x: 10, y: 10 });
    expect(bridge.callsOf('tile_activate')).toEqual([{ id: 't1' }]);

    pointer(window, 'pointermove', { x: 40.5, y: 30 });
    expect(current()).toMatchObject({ x: 131, y: 120 });
    pointer(window, 'pointermove', { x: 60, y: 35 });
    expect(frames.count).toBe(1);
    frames.run();
    pointer(window, 'pointerup', { x: 60, y: 35, buttons: 0 });
    await flush();

    expect(tileCalls().map((c) => [c.cmd, withKeys(c.args)])).toEqual([
      ['tile_move', { keys: ['id', 'x', 'y'], id: 't1', x: 150, y: 125 }],
      ['tile_move', { keys: ['id', 'x', 'y'], id: 't1', x: 150, y: 125 }],
    ]);
    // The drag is over: further moves change nothing.
    pointer(window, 'pointermove', { x: 500, y: 500 });
    expect(current()).toMatchObject({ x: 150, y: 125 });
  });

  it('stops at the screen edges', async () => {
    const { surface } = dragTile({ x: 100, y: 100, width: 400, height: 236 });
    await press(surface, { x: 0, y: 0 });
    pointer(window, 'pointermove', { x: 5000, y: -5000 });
    expect(current()).toMatchObject({ x: 1520, y: 0 });
  });

  it.each([
    ['release without movement', [['pointerup', { buttons: 0 }]]],
    ['secondary button: first move ends it', [['pointermove', { x: 30, y: 30, buttons: 2 }]]],
  ])('%s sends one tile_move of the unchanged position', async (_, events) => {
    const { surface } = dragTile({ x: 100, y: 100 });
    await press(surface, { x: 10, y: 10, buttons: events[0][1].buttons || 1 });
    for (const [type, opts] of events) pointer(window, type, opts);
    await flush();
    expect(bridge.callsOf('tile_move')).toEqual([{ id: 't1', x: 100, y: 100 }]);
    expect(current()).toMatchObject({ x: 100, y: 100 });
  });

  it('a whole drag during the focus step: the tile follows at once, its commands wait for the focus', async () => {
    const activate = bridge.defer('tile_activate');
    const { surface } = dragTile({ x: 100, y: 100 });
    pointer(surface, 'pointerdown', { x: 10, y: 10 });
    await flush();
    pointer(window, 'pointermove', { x: 50, y: 30 });
    expect(current()).toMatchObject({ x: 140, y: 120 });
    frames.run();
    pointer(window, 'pointerup', { x: 80, y: 60, buttons: 0 });
    await flush();
    expect(bridge.callsOf('tile_move')).toEqual([]);
    activate.resolve(null);
    await flush();
    expect(bridge.callsOf('tile_move')).toEqual([
      { id: 't1', x: 140, y: 120 },
      { id: 't1', x: 140, y: 120 },
    ]);
    // The release ended the drag: a later move changes nothing.
    pointer(window, 'pointermove', { x: 300, y: 300 });
    expect(current()).toMatchObject({ x: 140, y: 120 });
  });

  it('a refused final tile_move puts the tile back at the start, on the page and natively', async () => {
    const errors = consoleErrors();
    failFirst(bridge, 'tile_move', 1);
    const { surface } = dragTile({ x: 100, y: 100 });
    await press(surface, { x: 0, y: 0 });
    pointer(window, 'pointermove', { x: 50, y: 60 });
    pointer(window, 'pointerup', { x: 50, y: 60, buttons: 0 });
    await flush();
    expect(bridge.callsOf('tile_move')).toEqual([
      { id: 't1', x: 150, y: 160 },
      { id: 't1', x: 100, y: 100 },
    ]);
    expect(current()).toMatchObject({ x: 100, y: 100 });
    expect(errors()).toEqual([['sync bounds failed:', 'native: tile_move refused']]);
  });

  it('an in-drag failure is logged and the drag goes on', async () => {
    const errors = consoleErrors();
    failFirst(bridge, 'tile_move', 1);
    const { surface } = dragTile({ x: 100, y: 100 });
    await press(surface, { x: 0, y: 0 });
    pointer(window, 'pointermove', { x: 5, y: 5 });
    frames.run();
    await flush();
    pointer(window, 'pointerup', { x: 5, y: 5, buttons: 0 });
    await flush();
    expect(errors()).toEqual([['sync bounds during drag failed:', 'native: tile_move refused']]);
    expect(current()).toMatchObject({ x: 105, y: 105 });
  });

  // A double click's second press: its drag meets the tile's expansion.
  const expanded = { isExpanded: true, x: 0, y: 0, width: 1920, height: 1080 };
  it.each([
    ['before the drag begins', 'focus'],
    ['during the drag', 'drag'],
    ['while the final tile_move is under way', 'final'],
  ])('a tile that expands %s keeps the expanded frame', async (_, when) => {
    consoleErrors();
    const activate = bridge.defer('tile_activate');
    const move = bridge.defer('tile_move');
    const { surface } = dragTile({ x: 100, y: 100 });
    pointer(surface, 'pointerdown', { x: 10, y: 10 });
    await flush();
    if (when === 'focus') tiles.update((list) => list.map((t) => ({ ...t, ...expanded })));
    activate.resolve(null);
    await flush();
    if (when === 'drag') tiles.update((list) => list.map((t) => ({ ...t, ...expanded })));
    pointer(window, 'pointermove', { x: 60, y: 60, buttons: 0 });
    await flush();
    if (when === 'final') {
      expect(bridge.callsOf('tile_move')).toEqual([{ id: 't1', x: 100, y: 100 }]);
      tiles.update((list) => list.map((t) => ({ ...t, ...expanded })));
      move.reject('native: cannot move expanded tile');
      await flush();
    }
    expect(bridge.callsOf('tile_move')).toEqual(when === 'final' ? [{ id: 't1', x: 100, y: 100 }] : []);
    expect(current()).toMatchObject(expanded);
  });

  it('a failed focus drops the drag: the tile goes back and nothing is sent', async () => {
    consoleErrors();
    const activate = bridge.defer('tile_activate');
    const { surface } = dragTile();
    await press(surface, { x: 0, y: 0 });
    pointer(window, 'pointermove', { x: 50, y: 50 });
    frames.run();
    expect(current()).toMatchObject({ x: 150, y: 150 });
    activate.reject('tile not found: t1');
    await flush();
    pointer(window, 'pointermove', { x: 70, y: 70 });
    pointer(window, 'pointerup', { buttons: 0 });
    await flush();
    expect(tileCalls()).toEqual([]);
    expect(current()).toMatchObject({ x: 100, y: 100 });
  });

  it('an expanded tile neither focuses nor drags on a press', async () => {
    const { surface, handle } = dragTile({ isExpanded: true, x: 0, y: 0, width: 1920, height: 1080 });
    await press(surface, { x: 0, y: 0 });
    await press(handle('resize-r'), { x: 0, y: 0 });
    pointer(window, 'pointermove', { x: 50, y: 50 });
    pointer(window, 'pointerup', { buttons: 0 });
    await flush();
    expect(bridge.calls).toEqual([]);
  });

  it('a widget that goes mid-drag sends nothing more and no longer follows the pointer', async () => {
    const { drag, surface } = dragTile({ x: 100, y: 100 });
    await press(surface, { x: 0, y: 0 });
    pointer(window, 'pointermove', { x: 40, y: 20 });
    drag.destroy();
    frames.run();
    pointer(window, 'pointermove', { x: 90, y: 90 });
    pointer(window, 'pointerup', { x: 90, y: 90, buttons: 0 });
    await flush();
    expect(tileCalls()).toEqual([]);
    expect(current()).toMatchObject({ x: 140, y: 120 });
  });
});

describe('resize drags', () => {
  const start = { x: 500, y: 300, width: 300, height: 200 };
  it.each([
    ['resize-br', 50, 40, { x: 500, y: 300, width: 350, height: 240 }],
    ['resize-bl', 50, 40, { x: 550, y: 300, width: 250, height: 240 }],
    ['resize-tl', -20, -30, { x: 480, y: 270, width: 320, height: 230 }],
    ['resize-t', 999, 50, { x: 500, y: 350, width: 300, height: 150 }],
    ['resize-b', 999, -150, { x: 500, y: 300, width: 300, height: 120 }],
    ['resize-r', 30, 999, { x: 500, y: 300, width: 330, height: 200 }],
    // 250 px to the right on a 300 px tile: 120 px wide, the right edge stays at 800.
    ['resize-l', 250, 0, { x: 680, y: 300, width: 120, height: 200 }],
    // Past the screen's left edge: the width is kept and x stops at 0.
    ['resize-l', -600, 0, { x: 0, y: 300, width: 900, height: 200 }],
  ])('%s by (%d, %d)', async (mode, dx, dy, want) => {
    const { handle } = dragTile(start);
    await press(handle(mode), { x: 1000, y: 1000 });
    pointer(window, 'pointermove', { x: 1000 + dx, y: 1000 + dy });
    expect(current()).toMatchObject(want);
    frames.run();
    pointer(window, 'pointerup', { x: 1000 + dx, y: 1000 + dy, buttons: 0 });
    await flush();
    const sent = bridge.callsOf('tile_resize');
    expect(sent).toEqual([{ id: 't1', ...want }, { id: 't1', ...want }]);
    expect(Object.keys(sent[0])).toEqual(['id', 'x', 'y', 'width', 'height']);
  });
});

describe('pan drag', () => {
  it('Ctrl at a zoom above 100 pans: one nudge per frame for the accumulated increment, the rest at the end', async () => {
    bridge.answer('tile_nudge_pan', (a) => ({ pan_x: a.dx, pan_y: a.dy }));
    const { surface } = dragTile({ zoomPercent: 200, width: 400, height: 236 });
    await press(surface, { x: 0, y: 0, ctrl: true });
    pointer(window, 'pointermove', { x: 40, y: 20 });
    pointer(window, 'pointermove', { x: 100, y: 50 });
    expect(frames.count).toBe(1);
    frames.run();
    await flush();
    expect(current()).toMatchObject({ panX: 0.125, panY: 0.125, x: 100, y: 100 });
    pointer(window, 'pointerup', { x: 180, y: 90, buttons: 0 });
    await flush();
    expect(bridge.callsOf('tile_nudge_pan')).toEqual([
      { id: 't1', dx: 0.125, dy: 0.125 },
      { id: 't1', dx: 0.1, dy: 0.1 },
    ]);
    expect(bridge.callsOf('tile_move')).toEqual([]);
  });

  it('a frame with no movement sends nothing; a failed nudge is logged and the drag goes on', async () => {
    const errors = consoleErrors();
    failFirst(bridge, 'tile_nudge_pan', 1, { pan_x: 0.2, pan_y: 0 });
    const { surface } = dragTile({ zoomPercent: 200, width: 400, height: 236 });
    await press(surface, { x: 0, y: 0, ctrl: true });
    pointer(window, 'pointermove', { x: 0, y: 0 });
    frames.run();
    expect(bridge.callsOf('tile_nudge_pan')).toEqual([]);
    pointer(window, 'pointermove', { x: 80, y: 0 });
    frames.run();
    await flush();
    expect(current().panX).toBe(0);
    pointer(window, 'pointerup', { x: 160, y: 0, buttons: 0 });
    await flush();
    expect(bridge.callsOf('tile_nudge_pan')).toHaveLength(2);
    expect(current().panX).toBe(0.2);
    expect(errors()).toEqual([['pan sync failed:', 'native: tile_nudge_pan refused']]);
  });

  it('Ctrl at zoom 100 moves instead', async () => {
    const { surface } = dragTile({ zoomPercent: 100 });
    await press(surface, { x: 0, y: 0, ctrl: true });
    pointer(window, 'pointerup', { x: 10, y: 0, buttons: 0 });
    await flush();
    expect(bridge.callsOf('tile_nudge_pan')).toEqual([]);
    expect(bridge.callsOf('tile_move')).toHaveLength(1);
  });
});
