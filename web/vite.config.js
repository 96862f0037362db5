import { readFileSync } from 'node:fs';
import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { svelteTesting } from '@testing-library/svelte/vite';

// The program's version, kept for the whole program in the top-level VERSION file.
const version = readFileSync(new URL('../VERSION', import.meta.url), 'utf8').trim();

// The notice server's host is chosen when the page is built.
const noticeHost = process.env.VEXA_NOTICE_HOST || 'notice.vexaplayerqzv.example';

export default defineConfig({
  base: '/',
  plugins: [svelte(), process.env.VITEST ? svelteTesting() : null],
  define: {
    __VEXA_VERSION__: JSON.stringify(version),
    __VEXA_NOTICE_HOST__: JSON.stringify(noticeHost),
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The native side embeds exactly five files: the shell, one script, one style sheet and the two images.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rollupOptions: {
      output: {
        inlineDynamicImports: true,
        entryFileNames: 'assets/index-[hash].js',
        assetFileNames: 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    // A time limit only for a test that hangs: on a busy machine a test's
    // fresh import of the page's modules alone can take more than the
    // default 5 s.
    testTimeout: 120000,
    hookTimeout: 120000,
    environment: 'jsdom',
    include: ['src/**/*.test.js'],
    setupFiles: ['src/test/setup.js'],
  },
});
