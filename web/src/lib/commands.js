// One wrapper per native command. Arguments go out as given, keys in the order the native side reads
// them; answers and rejections (error texts) come back unchanged.
import { invoke, listen } from './bridge.js';

export const getScreenInfo = async () => invoke('get_screen_info', {});

export const tileCreate = async (path, x, y, width, height) =>
  invoke('tile_create', { path, x, y, width, height });

export const tileDestroy = async (id) => invoke('tile_destroy', { id });

export const tileMove = async (id, x, y) => invoke('tile_move', { id, x, y });

export const tileResize = async (id, rect) =>
  invoke('tile_resize', { id, x: rect.x, y: rect.y, width: rect.width, height: rect.height });

export const tileToggleExpand = async (id) => invoke('tile_toggle_expand', { id });

export const tileTogglePlayback = async (id) => invoke('tile_toggle_playback', { id });

export const tileSetVolume = async (id, volume) => invoke('tile_set_volume', { id, volume });

export const tileSetLoop = async (id, enabled) => invoke('tile_set_loop', { id, enabled });

// Both points are always sent; a missing one as null, which keeps the native side's stored point.
export const tileSetAbLoop = async (id, enabled, abA, abB) =>
  invoke('tile_set_ab_loop', { id, enabled, abA: abA ?? null, abB: abB ?? null });

export const tileSetAbA = async (id) => invoke('tile_set_ab_a', { id });

export const tileSetAbB = async (id) => invoke('tile_set_ab_b', { id });

export const tileClearAbA = async (id) => invoke('tile_clear_ab_a', { id });

export const tileClearAbB = async (id) => invoke('tile_clear_ab_b', { id });

export const tileSeek = async (id, sec) => invoke('tile_seek', { id, sec });

export const tileActivate = async (id) => invoke('tile_activate', { id });

export const tileSetRotation = async (id, degrees) => invoke('tile_set_rotation', { id, degrees });

export const tileSetZoom = async (id, zoomPercent) => invoke('tile_set_zoom', { id, zoomPercent });

export const tileNudgePan = async (id, dx, dy) => invoke('tile_nudge_pan', { id, dx, dy });

export const fetchPromoContent = async (textUrl, imageUrl, imageFallbackUrls = []) =>
  invoke('fetch_promo_content', { textUrl, imageUrl, imageFallbackUrls });

export const exitApp = async () => invoke('exit_app', {});

export const setEmergencyStopEnabled = async (enabled) =>
  invoke('set_emergency_stop_enabled', { enabled });

export const pickVideoFile = async () => invoke('pick_video_file', {});

export const launchMulti = async () => invoke('launch_multi', {});

export const launchSolo = async (path, emergencyStop) => invoke('launch_solo', { path, emergencyStop });

// Event subscriptions: the callback gets the payload alone; each resolves to its unsubscribe function.
const subscribe = (event) => (callback) => listen(event, (e) => callback(e.payload));

export const onTileStatus = subscribe('mpv:time-pos');
export const onScreenChanged = subscribe('overlay:screen-changed');
export const onPassthroughChanged = subscribe('overlay:passthrough-changed');
