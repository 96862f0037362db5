import { beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render } from '@testing-library/svelte';
import LauncherView from './LauncherView.svelte';
import { emergencyStopEnabled } from '../lib/stores.js';
import { flush, installFakeBridge } from '../test/fakeBridge.js';
import { versionLabel } from '../lib/version.js';
import { VERSION_FROM_FILE } from '../test/versionFile.js';

const KEY = 'vexaplayerqzv.emergencyStop';

async function renderLauncher(bridge) {
  const view = render(LauncherView);
  await flush();
  const [multi, solo] = view.container.querySelectorAll('.mode');
  return { ...view, bridge, multi, solo };
}

beforeEach(() => emergencyStopEnabled.set(true));

describe('launcher view', () => {
  it('shows the header, the modes and the option', async () => {
    const { container } = await renderLauncher(installFakeBridge({ label: 'launcher' }));
    expect(container.querySelector('.launcher__name').textContent).toBe('VexaPlayerQZV');
    expect(container.querySelector('.launcher__version').textContent).toBe(versionLabel(VERSION_FROM_FILE));
    for (const sel of ['.launcher__header', '.launcher__icon', '.launcher__name', '.launcher__version']) {
      expect(container.querySelector(sel).hasAttribute('data-vexa-drag-region')).toBe(true);
    }
    expect(container.querySelector('.launcher__close').hasAttribute('data-vexa-drag-region')).toBe(false);
    expect(container.querySelector('.launcher__close').getAttribute('aria-label')).toBe('閉じる');
    expect([...container.querySelectorAll('.mode__title')].map((e) => e.textContent)).toEqual(['多重プレイヤー', 'ソロプレイヤー']);
    expect(container.querySelector('.launcher__option').textContent.trim()).toBe('緊急停止（Enter で即終了）');
    expect(container.querySelector('.promo--inline')).not.toBeNull();
  });

  it('two quick clicks start one multi launch; a failure shows the error line until the next launch', async () => {
    const bridge = installFakeBridge({ label: 'launcher' });
    const launch = bridge.defer('launch_multi');
    const { container, multi } = await renderLauncher(bridge);
    await fireEvent.click(multi);
    await fireEvent.click(multi);
    expect(bridge.callsOf('launch_multi')).toHaveLength(1);
    expect(multi.disabled).toBe(true);

    launch.reject('multi player window config missing');
    await flush();
    expect(container.querySelector('.launcher__error').textContent).toBe('起動できませんでした: multi player window config missing');
    expect(container.querySelector('.launcher__error').getAttribute('role')).toBe('alert');
    expect(multi.disabled).toBe(false);

    await fireEvent.click(multi);
    await flush();
    expect(container.querySelector('.launcher__error')).toBeNull();
  });

  it('solo: the dialog path goes to launch_solo with the setting as it is after the dialog', async () => {
    const bridge = installFakeBridge({ label: 'launcher' });
    const dialog = bridge.defer('pick_video_file');
    const { container, solo } = await renderLauncher(bridge);
    await fireEvent.click(solo);
    await fireEvent.click(container.querySelector('.launcher__option input'));
    expect(localStorage.getItem(KEY)).toBe('0');
    dialog.resolve('/home/u/a b.mkv');
    await flush();
    expect(bridge.callsOf('launch_solo')).toEqual([{ path: '/home/u/a b.mkv', emergencyStop: false }]);
  });

  it('a cancelled dialog leaves no error and the buttons usable', async () => {
    const bridge = installFakeBridge({ label: 'launcher' });
    bridge.answer('pick_video_file', null);
    const { container, solo, multi } = await renderLauncher(bridge);
    await fireEvent.click(solo);
    await flush();
    expect(bridge.callsOf('launch_solo')).toEqual([]);
    expect(container.querySelector('.launcher__error')).toBeNull();
    expect(multi.disabled).toBe(false);
  });

  it('drops: overlay while dragging, the first path only, nothing during a launch', async () => {
    const bridge = installFakeBridge({ label: 'launcher' });
    bridge.defer('pick_video_file');
    const { container, solo } = await renderLauncher(bridge);
    const overlay = () => container.querySelector('.launcher__drop-overlay');

    await bridge.dragDrop({ type: 'enter', paths: ['/a.mp4'], position: { x: 1, y: 1 } });
    expect(overlay().textContent).toBe('ドロップでソロ再生');
    await bridge.dragDrop({ type: 'leave' });
    expect(overlay()).toBeNull();

    await bridge.dragDrop({ type: 'over', position: { x: 1, y: 1 } });
    await bridge.dragDrop({ type: 'drop', paths: [], position: { x: 1, y: 1 } });
    expect(overlay()).toBeNull();
    expect(bridge.callsOf('launch_solo')).toEqual([]);

    await bridge.dragDrop({ type: 'drop', paths: ['/v/1.mp4', '/v/2.mp4', '/v/3.mp4'], position: { x: 1, y: 1 } });
    expect(bridge.callsOf('launch_solo')).toEqual([{ path: '/v/1.mp4', emergencyStop: true }]);

    // While the file dialog holds a launch, a drop starts nothing.
    bridge.calls.length = 0;
    await flush();
    await fireEvent.click(solo);
    await bridge.dragDrop({ type: 'drop', paths: ['/v/4.mp4'], position: { x: 1, y: 1 } });
    expect(bridge.callsOf('launch_solo')).toEqual([]);
  });

  it('Escape and the close button close the window, even during a launch', async () => {
    const bridge = installFakeBridge({ label: 'launcher' });
    bridge.defer('launch_multi');
    const { container, multi } = await renderLauncher(bridge);
    await fireEvent.click(multi);
    await fireEvent.keyDown(window, { key: 'Escape' });
    await fireEvent.keyDown(window, { key: 'Enter' });
    await fireEvent.click(container.querySelector('.launcher__close'));
    expect(bridge.windowCalls).toEqual(['close', 'close']);
    expect(bridge.callsOf('exit_app')).toEqual([]);
  });
});
