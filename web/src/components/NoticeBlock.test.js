import { describe, expect, it } from 'vitest';
import { render } from '@testing-library/svelte';
import NoticeBlock from './NoticeBlock.svelte';
import { NOTICE_IMAGE_FALLBACK_URLS, NOTICE_IMAGE_URL, NOTICE_LINK_URL, NOTICE_TEXT_URL } from '../lib/constants.js';
import { flush, installFakeBridge } from '../test/fakeBridge.js';

const answer = (extra = {}) => ({ text: 'お知らせです', image_base64: 'iVBORw0K', mime: 'image/png', image_error: null, ...extra });

describe('notice block', () => {
  it('asks for the notice once and shows the loading state meanwhile', async () => {
    const bridge = installFakeBridge();
    bridge.defer('fetch_promo_content');
    const { container } = render(NoticeBlock);
    await flush();
    expect(bridge.callsOf('fetch_promo_content')).toEqual([
      { textUrl: NOTICE_TEXT_URL, imageUrl: NOTICE_IMAGE_URL, imageFallbackUrls: NOTICE_IMAGE_FALLBACK_URLS },
    ]);
    expect(NOTICE_TEXT_URL).toMatch(/^https:\/\/[^/]+\/VexaPlayerQZV\/johotext\.txt$/);
    expect(container.querySelector('.promo__placeholder').textContent).toBe('お知らせ画像を読み込み中…');
    expect(container.querySelector('.promo__text--loading').textContent).toBe('お知らせを読み込み中…');
    expect(container.querySelector('.promo').getAttribute('aria-label')).toBe('お知らせ');
  });

  it('shows markup in the text as text, with its lines', async () => {
    const bridge = installFakeBridge();
    const text = '<b>太字</b> & <img src=x onerror="alert(1)">\n2行目';
    bridge.answer('fetch_promo_content', answer({ text }));
    const { container } = render(NoticeBlock);
    await flush();
    const p = container.querySelector('.promo__text');
    expect(p.textContent).toBe(text);
    expect(p.querySelector('b, img')).toBeNull();
    expect(container.querySelectorAll('img')).toHaveLength(1);
  });

  it('shows the image from Base64 and opens the link through the URL opener', async () => {
    const bridge = installFakeBridge();
    bridge.answer('fetch_promo_content', answer());
    const { container } = render(NoticeBlock, { inline: true });
    await flush();
    expect(container.querySelector('.promo').classList.contains('promo--inline')).toBe(true);
    const img = container.querySelector('.promo__image');
    expect(img.getAttribute('src')).toBe('data:image/png;base64,iVBORw0K');
    expect(img.getAttribute('alt')).toBe('お知らせ');
    const link = container.querySelector('.promo__image-link');
    const click = new MouseEvent('click', { bubbles: true, cancelable: true });
    link.dispatchEvent(click);
    expect(click.defaultPrevented).toBe(true);
    await flush();
    expect(bridge.openedUrls).toEqual([NOTICE_LINK_URL]);
  });

  it('without an image keeps the placeholder', async () => {
    const bridge = installFakeBridge();
    bridge.answer('fetch_promo_content', answer({ image_base64: null, mime: null, image_error: 'x: 404' }));
    const { container } = render(NoticeBlock);
    await flush();
    expect(container.querySelector('.promo__placeholder')).not.toBeNull();
    expect(container.querySelector('.promo__text').textContent).toBe('お知らせです');
  });

  it('a failed fetch shows the error line and no image place', async () => {
    const bridge = installFakeBridge();
    bridge.reject('fetch_promo_content', 'text HTTP error: 500');
    const { container } = render(NoticeBlock);
    await flush();
    expect(container.querySelector('.promo__text--error').textContent).toBe('お知らせテキストの読み込みに失敗しました');
    expect(container.querySelector('.promo__placeholder, .promo__image-link')).toBeNull();
  });

  it('an answer after removal changes nothing', async () => {
    const bridge = installFakeBridge();
    const pending = bridge.defer('fetch_promo_content');
    const { container, unmount } = render(NoticeBlock);
    await flush();
    unmount();
    pending.resolve(answer());
    await flush();
    expect(container.innerHTML).toBe('');
  });
});
