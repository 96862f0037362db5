import { describe, expect, it } from 'vitest';
import { fireEvent } from '@testing-library/svelte';
import { get } from 'svelte/store';
import { flush } from '../test/fakeBridge.js';
import { emergencyStopEnabled, tiles } from '../lib/stores.js';
import { freshOverlayEachTest, nativeBridge, record, renderOverlay } from './overlayTestKit.js';

freshOverlayEachTest();

describe('overlay shortcuts', () => {
  it('pushes the emergency-stop setting at mount and on every change; Enter ends only while it is on', async () => {
    const { bridge } = await renderOverlay(nativeBridge());
    expect(bridge.callsOf('set_emergency_stop_enabled')).toEqual([{ enabled: true }]);
    expect(bridge.windowCalls).toContain('setFocus');

    await fireEvent.keyDown(document, { code: 'Enter', key: 'Enter', shiftKey: true });
    expect(bridge.callsOf('exit_app')).toHaveLength(1);

    await fireEvent.click(document.querySelector('.emergency-stop input'));
    expect(bridge.callsOf('set_emergency_stop_enabled')).toEqual([{ enabled: true }, { enabled: false }]);
    expect(localStorage.getItem('vexaplayerqzv.emergencyStop')).toBe('0');
    await fireEvent.keyDown(document, { code: 'NumpadEnter', key: 'Enter' });
    expect(bridge.callsOf('exit_app')).toHaveLength(1);

    emergencyStopEnabled.set(true);
    await bridge.emit('overlay:passthrough-changed', true);
    await fireEvent.keyDown(document, { code: 'Enter', key: 'Enter' });
    expect(bridge.callsOf('exit_app')).toHaveLength(1);
  });

  it('arrow keys seek the active tile within its duration', async () => {
    const { bridge } = await renderOverlay(nativeBridge());
    tiles.set([record('a', { isActive: true, position: 95, duration: 100 }), record('b', { position: 4 })]);
    await fireEvent.keyDown(document, { code: 'ArrowRight', key: 'ArrowRight' });
    await flush();
    expect(get(tiles)[0].position).toBe(100);
    tiles.set([record('a', { isActive: true, position: 4, duration: 0 })]);
    await fireEvent.keyDown(document, { code: 'ArrowLeft', key: 'ArrowLeft' });
    await flush();
    tiles.set([record('a', { isActive: true, position: 30, duration: 0 })]);
    await fireEvent.keyDown(document, { code: 'ArrowRight', key: 'ArrowRight' });
    await flush();
    expect(bridge.callsOf('tile_seek')).toEqual([
      { id: 'a', sec: 100 },
      { id: 'a', sec: 0 },
      { id: 'a', sec: 40 },
    ]);
  });

  it('Ctrl+A acts on the active tile only when its A-B loop is on', async () => {
    const { bridge } = await renderOverlay(nativeBridge());
    bridge.answer('tile_set_ab_a', 12.5);
    tiles.set([record('a', { isActive: true }), record('b', { abLoopEnabled: true })]);
    await fireEvent.keyDown(document, { code: 'KeyA', key: 'a', ctrlKey: true });
    expect(bridge.callsOf('tile_set_ab_a')).toEqual([]);

    tiles.set([record('a'), record('b', { abLoopEnabled: true })]);
    await fireEvent.keyDown(document, { code: 'KeyA', key: 'a', ctrlKey: true });
    await flush();
    expect(bridge.callsOf('tile_set_ab_a')).toEqual([{ id: 'b' }]);
    expect(get(tiles)[1].abLoopA).toBe(12.5);
    await fireEvent.keyDown(document, { code: 'KeyA', key: 'a', ctrlKey: true });
    await flush();
    expect(bridge.callsOf('tile_clear_ab_a')).toEqual([{ id: 'b' }]);
    expect(get(tiles)[1].abLoopA).toBeNull();
  });

  it('Ctrl+wheel pans the zoomed active tile and takes the event', async () => {
    const { bridge } = await renderOverlay(nativeBridge());
    bridge.answer('tile_nudge_pan', { pan_x: 0.125, pan_y: 0.1 });
    tiles.set([record('a', { isActive: true, zoomPercent: 200, width: 400, height: 236 })]);
    const wheel = new WheelEvent('wheel', { deltaX: 100, deltaY: 50, ctrlKey: true, cancelable: true, bubbles: true });
    document.body.dispatchEvent(wheel);
    await flush();
    expect(wheel.defaultPrevented).toBe(true);
    expect(bridge.callsOf('tile_nudge_pan')).toEqual([{ id: 'a', dx: 0.125, dy: 0.125 }]);
    expect(get(tiles)[0]).toMatchObject({ panX: 0.125, panY: 0.1 });

    tiles.set([record('a', { isActive: true, zoomPercent: 100 })]);
    const plain = new WheelEvent('wheel', { deltaY: 50, ctrlKey: true, cancelable: true, bubbles: true });
    document.body.dispatchEvent(plain);
    expect(plain.defaultPrevented).toBe(false);
  });
});
