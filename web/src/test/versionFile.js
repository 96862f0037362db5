import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// The program's version as the top-level VERSION file holds it: what the page
// must show, whatever the version is.
const file = resolve(dirname(fileURLToPath(import.meta.url)), '../../../VERSION');
export const VERSION_FROM_FILE = readFileSync(file, 'utf8').trim();
