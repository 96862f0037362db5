const two = (n) => String(n).padStart(2, '0');

/** Seconds as m:ss, or h:mm:ss from one hour on; "0:00" for bad input. */
export function formatTime(t) {
  if (typeof t !== 'number' || !Number.isFinite(t) || t < 0) return '0:00';
  const s = Math.floor(t);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const sec = s % 60;
  return h > 0 ? `${h}:${two(m)}:${two(sec)}` : `${m}:${two(sec)}`;
}
