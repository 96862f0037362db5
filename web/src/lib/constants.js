import iconUrl from '../../../assets/vexaicon-64.png';
import logoUrl from '../../../assets/brandlogo.png';
import { versionLabel } from './version.js';

export const APP_NAME = 'VexaPlayerQZV';
// From the top-level VERSION file, when the page is built.
export const APP_VERSION = __VEXA_VERSION__;
export const VERSION_TEXT = versionLabel(APP_VERSION);
export const EMERGENCY_STOP_STORAGE_KEY = 'vexaplayerqzv.emergencyStop';

export const ICON_ASSET_PATH = iconUrl;
export const LOGO_ASSET_PATH = logoUrl;

// The host is a build setting (VEXA_NOTICE_HOST when the page is built).
const NOTICE_ORIGIN = `https://${__VEXA_NOTICE_HOST__}`;
export const NOTICE_TEXT_URL = `${NOTICE_ORIGIN}/VexaPlayerQZV/johotext.txt`;
export const NOTICE_IMAGE_URL = `${NOTICE_ORIGIN}/VexaPlayerQZV/joho11.jpg`;
export const NOTICE_IMAGE_FALLBACK_URLS = [`${NOTICE_ORIGIN}/VexaPlayerQZV/joho1.jpg`];
export const NOTICE_LINK_URL = `${NOTICE_ORIGIN}/`;

export const PAN_GAIN = 1;
export const CONTROL_BAR_HEIGHT = 36;
export const NEW_TILE_WIDTH_RATIO = 0.3;
export const NEW_TILE_ASPECT = 16 / 9;
export const MIN_TILE_SIZE = 120;

export const DROP_HINT_TEXT = 'ここにドロップ';
export const HINT_HIDE_DELAY_MS = 5000;

// The left panel shows only while no tile overlaps this area.
export const LEFT_PANEL_GUARD = Object.freeze({ x: 12, y: 12, width: 292, height: 328 });
