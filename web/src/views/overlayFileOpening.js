// Files the user brings to the overlay become tiles: dropped ones at the drop
// point, each further one CASCADE_STEP lower and further right, a picked one
// at the centre of the screen. The hint says what could not be opened.
import { pickVideoFile } from '../lib/commands.js';
import { addTileForPath } from '../lib/stores.js';

const CASCADE_STEP = 24;

/** `placementSize` gives the screen to place tiles on, `showHint` shows a hint (null hides it). */
export function createFileOpening({ placementSize, showHint }) {
  async function addDropped(paths, x, y) {
    if (!paths || paths.length === 0) return;
    const size = await placementSize();
    const errors = [];
    for (let i = 0; i < paths.length; i += 1) {
      try {
        await addTileForPath(paths[i], size, x + CASCADE_STEP * i, y + CASCADE_STEP * i);
      } catch (err) {
        errors.push(String(err));
      }
    }
    const n = paths.length;
    const f = errors.length;
    if (f === 0) showHint(null);
    else if (f === n) showHint(`動画の追加に失敗: ${errors[0]}`);
    else showHint(`${n - f}件追加、${f}件失敗: ${errors[0]}`);
  }

  async function openPicked() {
    let path;
    try {
      path = await pickVideoFile();
    } catch {
      return;
    }
    if (path == null) return;
    try {
      const size = await placementSize();
      await addTileForPath(path, size);
      showHint(null);
    } catch (err) {
      showHint(`動画の追加に失敗: ${String(err)}`);
    }
  }

  return { addDropped, openPicked };
}
