import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render } from '@testing-library/svelte';
import TileHandles from './TileHandles.svelte';
import { pointer } from './tileTestKit.js';

function renderHandles(soundOnly = false) {
  const onresizepress = vi.fn();
  const onrotate = vi.fn();
  const { container } = render(TileHandles, { soundOnly, onresizepress, onrotate });
  return { q: (sel) => container.querySelector(sel), container, onresizepress, onrotate };
}

describe('tile handles', () => {
  it.each([
    ['corner-tl', 'resize-tl'],
    ['corner-bl', 'resize-bl'],
    ['corner-br', 'resize-br'],
    ['edge-t', 'resize-t'],
    ['edge-b', 'resize-b'],
    ['edge-l', 'resize-l'],
    ['edge-r', 'resize-r'],
  ])('a press on %s starts %s', (handle, mode) => {
    const { q, onresizepress } = renderHandles();
    const event = pointer(q(`.${handle}`), 'pointerdown');
    expect(onresizepress.mock.calls).toEqual([[event, mode]]);
  });

  it('the rotate corner rotates on a click and presses resize nothing; a sound-only tile has none', async () => {
    const { q, onresizepress, onrotate } = renderHandles();
    pointer(q('.corner-rotate'), 'pointerdown');
    await fireEvent.click(q('.corner-rotate'));
    expect(onrotate).toHaveBeenCalledTimes(1);
    expect(onresizepress).not.toHaveBeenCalled();
    expect(renderHandles(true).q('.corner-rotate')).toBeNull();
  });
});
