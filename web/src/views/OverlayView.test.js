import { describe, expect, it, vi } from 'vitest';
import { flush } from '../test/fakeBridge.js';
import { tiles } from '../lib/stores.js';
import { versionLabel } from '../lib/version.js';
import { VERSION_FROM_FILE } from '../test/versionFile.js';
import { freshOverlayEachTest, nativeBridge, record, renderOverlay } from './overlayTestKit.js';

freshOverlayEachTest();

describe('overlay view modes', () => {
  it('starts in movie mode and follows overlay:passthrough-changed', async () => {
    const { bridge, q } = await renderOverlay(nativeBridge());
    expect(q('.mode-label').textContent).toContain('ムービーモード');
    expect(q('.mode-label__sub').textContent).toBe('F8キーを押してエクスプローラーモードに切り替えます');
    expect(q('.hint').innerHTML).toContain('F8:クリックスルー<br>D&amp;D / Ctrl+O:動画を開く');
    for (const sel of ['.drop-catcher', '.promo', '.movie-left-panel', '.brand-logo', '.ambient-backdrop']) {
      expect(q(sel), sel).not.toBeNull();
    }
    expect(q('.app-version').textContent).toBe(`VexaPlayerQZV ${versionLabel(VERSION_FROM_FILE)}`);

    await bridge.emit('overlay:passthrough-changed', true);
    expect(q('.mode-label').classList.contains('explorer')).toBe(true);
    expect(q('.mode-label').textContent).toContain('エクスプローラーモード');
    expect(q('.mode-label__sub').textContent).toBe('動画を画面上にドラッグしてください');
    expect(q('.hint').classList.contains('passthrough')).toBe(true);
    expect(q('.hint').innerHTML).toContain('クリックスルー ON<br>動画を画面にドロップ\u3000F8:操作モード');
    for (const sel of ['.drop-catcher', '.promo', '.movie-left-panel', '.brand-logo']) {
      expect(q(sel), sel).toBeNull();
    }
    expect(q('.ambient-backdrop--explorer')).not.toBeNull();
    expect(q('.app-close')).not.toBeNull();

    await bridge.emit('overlay:passthrough-changed', false);
    expect(q('.mode-label').textContent).toContain('ムービーモード');
    expect(q('.promo')).not.toBeNull();
    // The notice is made anew, so it fetches again.
    expect(bridge.callsOf('fetch_promo_content')).toHaveLength(2);
  });

  it('outside the program shows the reduced form and subscribes to nothing', async () => {
    const { q } = await renderOverlay();
    expect(q('.browser-warning').textContent).toContain('ブラウザ単体では D&D できません。');
    expect(q('.browser-warning code')).not.toBeNull();
    expect(q('.hint').textContent.trim()).toBe('Ctrl+O 等のショートカットも未対応');
    for (const sel of ['.drop-catcher', '.mode-label', '.promo', '.movie-left-panel', '.brand-logo', '.app-version', '.ambient-backdrop']) {
      expect(q(sel), sel).toBeNull();
    }
    expect(q('.app-close')).not.toBeNull();
  });
});

describe('overlay view context menu', () => {
  it('a right click anywhere on the page has its menu cancelled, until the view goes', async () => {
    nativeBridge();
    tiles.set([record('t1', { isActive: true })]);
    const { q, unmount } = await renderOverlay();
    const rightClick = (el) => el.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 }));
    for (const sel of ['.drop-catcher', '.video-tile .move-overlay']) {
      expect(rightClick(q(sel)), sel).toBe(false);
    }
    unmount();
    expect(rightClick(document.body)).toBe(true);
  });
});

describe('overlay view hints', () => {
  it('drag hints: the drop hint stays, others hide after 5 s from the last one', async () => {
    vi.useFakeTimers();
    const { bridge, q } = await renderOverlay(nativeBridge());
    await bridge.emit('overlay:drag-hint', 'ここにドロップ');
    await vi.advanceTimersByTimeAsync(60000);
    expect(q('.drop-hint').textContent).toBe('ここにドロップ');
    await bridge.emit('overlay:drag-hint', '動画ファイルをドロップしてください');
    await vi.advanceTimersByTimeAsync(3000);
    await bridge.emit('overlay:drag-hint', '動画ファイルをドロップしてください');
    await vi.advanceTimersByTimeAsync(3000);
    expect(q('.drop-hint')).not.toBeNull();
    await vi.advanceTimersByTimeAsync(2000);
    expect(q('.drop-hint')).toBeNull();
    await bridge.emit('overlay:drag-hint', 'ここにドロップ');
    await bridge.emit('overlay:drag-hint', null);
    expect(q('.drop-hint')).toBeNull();
  });
});

describe('overlay view guards', () => {
  it('the side panel and the logo hide while a tile covers their guards', async () => {
    const { q } = await renderOverlay(nativeBridge());
    tiles.set([record('a', { x: 304, y: 0, width: 200, height: 200 })]);
    await flush();
    expect(q('.movie-left-panel')).not.toBeNull();
    tiles.set([record('a', { x: 303, y: 0, width: 200, height: 200 })]);
    await flush();
    expect(q('.movie-left-panel')).toBeNull();
    expect(q('.brand-logo')).not.toBeNull();
    tiles.set([record('a', { x: 200, y: 950, width: 200, height: 100 })]);
    await flush();
    expect(q('.brand-logo')).toBeNull();
    expect(q('.movie-left-panel')).not.toBeNull();
  });

  it('the guard grows with a side panel drawn taller than LEFT_PANEL_GUARD', async () => {
    // As with fonts that wrap two help lines: the panel ends at y 399.
    for (const [name, size] of [['offsetWidth', 280], ['offsetHeight', 387]]) {
      vi.spyOn(HTMLElement.prototype, name, 'get').mockImplementation(function () {
        return this.classList.contains('movie-left-panel') ? size : 0;
      });
    }
    const { q } = await renderOverlay(nativeBridge());
    for (const [y, shown] of [[360, false], [410, false], [411, true], [360, false]]) {
      tiles.set([record('a', { x: 100, y, width: 200, height: 200 })]);
      await flush();
      expect(q('.movie-left-panel') !== null, `tile at y ${y}`).toBe(shown);
    }
  });
});
