// The overlay's native events, subscribed in the order the page needs them:
// drops and drag hints first, then the screen's first answer, then tile
// status, screen changes and the pass-through mode. Every subscription ends
// with the view, also one whose answer comes only after the view has gone.
import { listen } from '../lib/bridge.js';
import { onPassthroughChanged, onScreenChanged, onTileStatus } from '../lib/commands.js';

/**
 * Subscribes and returns the function that ends every subscription.
 * `screen` is the overlay's screen (overlayScreen.js); the handlers get the
 * events' payloads: `fileDrop` {paths, x, y}, `hint` a drag hint's text (or
 * the failure of the drop subscriptions), `status` a tile status,
 * `passthrough` whether explorer mode is on.
 */
export function subscribeOverlayEvents({ screen, fileDrop, hint, status, passthrough }) {
  let ended = false;
  const unlisteners = [];

  function hold(unlisten) {
    if (ended) unlisten();
    else unlisteners.push(unlisten);
  }

  async function subscribe() {
    try {
      const dropOff = await listen('overlay:file-drop', (e) => {
        if (ended) return;
        fileDrop(e.payload ?? {});
      });
      unlisteners.push(dropOff);
      const hintOff = await listen('overlay:drag-hint', (e) => {
        if (!ended) hint(e.payload);
      });
      unlisteners.push(hintOff);
    } catch (err) {
      if (!ended) hint(`D&D 初期化失敗: ${String(err)}`);
    }
    if (ended) {
      unlisteners.splice(0).forEach((off) => off());
      return;
    }
    try {
      await screen.ask(() => ended);
    } catch (err) {
      // Tiles are then placed for the default size; the events below still matter.
      console.error('get screen info failed:', err);
    }
    if (ended) return;
    hold(await onTileStatus(status));
    hold(await onScreenChanged(screen.change));
    hold(await onPassthroughChanged(passthrough));
  }

  subscribe().catch((err) => console.error('event subscription failed:', err));
  return () => {
    ended = true;
    unlisteners.splice(0).forEach((off) => off());
  };
}
