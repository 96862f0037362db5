import { describe, expect, it } from 'vitest';
import * as c from './commands.js';
import { flush, installFakeBridge } from '../test/fakeBridge.js';

describe('command wrappers', () => {
  it.each([
    [() => c.getScreenInfo(), 'get_screen_info', {}],
    [() => c.tileCreate('/a b.mp4', 1.5, 2, 3, 4), 'tile_create', { path: '/a b.mp4', x: 1.5, y: 2, width: 3, height: 4 }],
    [() => c.tileDestroy('t'), 'tile_destroy', { id: 't' }],
    [() => c.tileMove('t', 1, 2), 'tile_move', { id: 't', x: 1, y: 2 }],
    [() => c.tileResize('t', { height: 4, width: 3, y: 2, x: 1 }), 'tile_resize', { id: 't', x: 1, y: 2, width: 3, height: 4 }],
    [() => c.tileToggleExpand('t'), 'tile_toggle_expand', { id: 't' }],
    [() => c.tileTogglePlayback('t'), 'tile_toggle_playback', { id: 't' }],
    [() => c.tileSetVolume('t', 0.25), 'tile_set_volume', { id: 't', volume: 0.25 }],
    [() => c.tileSetLoop('t', false), 'tile_set_loop', { id: 't', enabled: false }],
    [() => c.tileSetAbLoop('t', true, 1.5), 'tile_set_ab_loop', { id: 't', enabled: true, abA: 1.5, abB: null }],
    [() => c.tileSetAbA('t'), 'tile_set_ab_a', { id: 't' }],
    [() => c.tileSetAbB('t'), 'tile_set_ab_b', { id: 't' }],
    [() => c.tileClearAbA('t'), 'tile_clear_ab_a', { id: 't' }],
    [() => c.tileClearAbB('t'), 'tile_clear_ab_b', { id: 't' }],
    [() => c.tileSeek('t', 12.5), 'tile_seek', { id: 't', sec: 12.5 }],
    [() => c.tileActivate('t'), 'tile_activate', { id: 't' }],
    [() => c.tileSetRotation('t', 270), 'tile_set_rotation', { id: 't', degrees: 270 }],
    [() => c.tileSetZoom('t', 120), 'tile_set_zoom', { id: 't', zoomPercent: 120 }],
    [() => c.tileNudgePan('t', 0.1, -0.2), 'tile_nudge_pan', { id: 't', dx: 0.1, dy: -0.2 }],
    [() => c.fetchPromoContent('u1', 'u2'), 'fetch_promo_content', { textUrl: 'u1', imageUrl: 'u2', imageFallbackUrls: [] }],
    [() => c.exitApp(), 'exit_app', {}],
    [() => c.setEmergencyStopEnabled(false), 'set_emergency_stop_enabled', { enabled: false }],
    [() => c.pickVideoFile(), 'pick_video_file', {}],
    [() => c.launchMulti(), 'launch_multi', {}],
    [() => c.launchSolo('/x.mp4', true), 'launch_solo', { path: '/x.mp4', emergencyStop: true }],
  ])('%#: %s', async (call, cmd, args) => {
    const bridge = installFakeBridge();
    await call();
    expect(bridge.calls).toEqual([{ cmd, args }]);
    expect(Object.keys(bridge.calls[0].args)).toEqual(Object.keys(args));
  });

  it('passes answers and error texts through unchanged', async () => {
    const bridge = installFakeBridge();
    bridge.answer('tile_nudge_pan', { pan_x: 0.1, pan_y: 0 }).reject('tile_seek', 'tile not found: t');
    await expect(c.tileNudgePan('t', 1, 1)).resolves.toEqual({ pan_x: 0.1, pan_y: 0 });
    await expect(c.tileSeek('t', 1)).rejects.toBe('tile not found: t');
  });

  it('rejects when the page runs outside the program', async () => {
    await expect(c.getScreenInfo()).rejects.toBeTypeOf('string');
  });
});

describe('event subscriptions', () => {
  it('hand the payload alone and end with the returned function', async () => {
    const bridge = installFakeBridge();
    const seen = [];
    const off = await c.onPassthroughChanged((on) => seen.push(on));
    await c.onTileStatus((p) => seen.push(p.id));
    await bridge.emit('overlay:passthrough-changed', true);
    await bridge.emit('mpv:time-pos', { id: 't', position: 1, duration: 2, isPlaying: true });
    off();
    await bridge.emit('overlay:passthrough-changed', false);
    await flush();
    expect(seen).toEqual([true, 't']);
  });
});
