import { DROP_HINT_TEXT } from './constants.js';

// Every hint but the drop hint goes away by itself after a while.
export function hintAutoHides(text) {
  return text != null && text !== DROP_HINT_TEXT;
}
