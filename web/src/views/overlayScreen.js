// The screen the overlay places tiles on: get_screen_info's first answer,
// then each screen change, which also keeps every tile on the new screen and
// an expanded one filling it.
import { getScreenInfo } from '../lib/commands.js';
import { clampRect } from '../lib/geometry.js';
import { screenSize, tiles } from '../lib/stores.js';

// Where tiles are placed before the screen has answered, or when it could not.
const DEFAULT_PLACEMENT = { width: 1920, height: 1080 };

export function createOverlayScreen() {
  let known = null;
  let pending = null;

  return {
    // Asks once; the answer is kept unless `gone()` says the view has gone
    // meanwhile. Rejects as get_screen_info does.
    async ask(gone) {
      pending = getScreenInfo();
      const s = await pending;
      if (!gone()) {
        known = s;
        screenSize.set(s);
      }
    },

    // The first answer when it has come or is on its way, else the default.
    async placementSize() {
      if (known) return known;
      if (pending) {
        try {
          return await pending;
        } catch {
          return DEFAULT_PLACEMENT;
        }
      }
      return DEFAULT_PLACEMENT;
    },

    change(s) {
      known = s;
      screenSize.set(s);
      tiles.update((list) =>
        list.map((t) =>
          t.isExpanded
            ? { ...t, x: 0, y: 0, width: s.width, height: s.height }
            : { ...t, ...clampRect(t, s.width, s.height) },
        ),
      );
    },
  };
}
