import { beforeEach, expect, it } from 'vitest';
import { fireEvent, render } from '@testing-library/svelte';
import { get } from 'svelte/store';
import MovieLeftPanel from './MovieLeftPanel.svelte';
import AppClose from './AppClose.svelte';
import BrandLogo from './BrandLogo.svelte';
import { emergencyStopEnabled } from '../lib/stores.js';
import { LOGO_ASSET_PATH } from '../lib/constants.js';
import { installFakeBridge } from '../test/fakeBridge.js';

beforeEach(() => emergencyStopEnabled.set(true));

it('the help lists the controls in its twelve lines', () => {
  const { container } = render(MovieLeftPanel);
  const lines = [...container.querySelectorAll('.movie-help p')].map((p) => [p.className.split(' ')[0], p.textContent]);
  expect(lines).toEqual([
    ['movie-help__title', '操作方法'],
    ['movie-help__section', 'A-Bループ'],
    ['movie-help__line', 'コントロール AB で ON'],
    ['movie-help__line', 'Ctrl+A / A 開始点（赤線）'],
    ['movie-help__line', 'Ctrl+B / B 終了点（赤線）'],
    ['movie-help__line', '赤線ありで再押し → 解除'],
    ['movie-help__section', 'ズーム'],
    ['movie-help__line', 'アクティブ動画上でホイール（20%刻み・20〜500%）'],
    ['movie-help__line', 'Ctrl+ドラッグ / Ctrl+ホイールでズーム位置を移動'],
    ['movie-help__section', '再生'],
    ['movie-help__line', 'Space 一時停止 / 再開'],
    ['movie-help__line', '← 10秒戻す\u3000→ 10秒進む'],
  ]);
  expect(container.querySelector('.movie-help').getAttribute('aria-live')).toBe('polite');
  expect(container.querySelectorAll('kbd')).toHaveLength(10);
});

it('the checkbox shows and sets the shared setting', async () => {
  const { container } = render(MovieLeftPanel);
  const box = container.querySelector('.emergency-stop input[type=checkbox]');
  expect(container.querySelector('.emergency-stop__label').textContent).toBe(' 緊急停止');
  expect(container.querySelector('.emergency-stop__note').textContent).toBe('エンターキーを押すと即座にツールを終了します');
  expect(box.checked).toBe(true);
  await fireEvent.click(box);
  expect(get(emergencyStopEnabled)).toBe(false);
  emergencyStopEnabled.set(true);
  await Promise.resolve();
  expect(box.checked).toBe(true);
});

it('the close button ends the application', async () => {
  const bridge = installFakeBridge();
  const { container } = render(AppClose);
  const button = container.querySelector('button.app-close');
  expect(button.getAttribute('title')).toBe('アプリを終了');
  expect(button.textContent).toBe('×');
  await fireEvent.click(button);
  expect(bridge.callsOf('exit_app')).toEqual([{}]);
});

it('the brand logo is a decorative image of the embedded logo', () => {
  const { container } = render(BrandLogo);
  const img = container.querySelector('img');
  expect(img.getAttribute('src')).toBe(LOGO_ASSET_PATH);
  expect(img.getAttribute('alt')).toBe('');
  expect(img.getAttribute('aria-hidden')).toBe('true');
});
