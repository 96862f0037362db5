import { beforeEach, expect, it } from 'vitest';
import { render } from '@testing-library/svelte';
import App from './App.svelte';
import { tiles } from './lib/stores.js';
import { flush, installFakeBridge } from './test/fakeBridge.js';

beforeEach(() => tiles.set([]));

it.each([
  ['launcher', '.launcher'],
  ['main', '.overlay-root'],
  ['other', '.overlay-root'],
])('the window "%s" shows %s', async (label, selector) => {
  const bridge = installFakeBridge({ label });
  bridge.defer('fetch_promo_content');
  bridge.defer('get_screen_info');
  const { container } = render(App);
  await flush();
  expect(container.querySelector(selector)).not.toBeNull();
  expect(container.querySelectorAll('.launcher, .overlay-root')).toHaveLength(1);
});

it('outside the program shows the overlay view', () => {
  const { container } = render(App);
  expect(container.querySelector('.overlay-root')).not.toBeNull();
});
