import { defineConfig } from 'vite';

// One script and one style sheet, content-hashed, into ../dist (embedded by the native build).
export default defineConfig({
  publicDir: false,
  esbuild: { jsx: 'automatic' },
  build: {
    // Browsers from spring 2023 on (the window's WebKitGTK and Debian's Chromium are newer):
    // modern syntax and CSS ship as written instead of being lowered.
    target: ['chrome111', 'edge111', 'firefox114', 'safari16.4', 'ios16.4'],
    outDir: '../dist',
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
  },
  test: {
    environment: 'jsdom',
    include: ['test/**/*.test.{js,jsx}'],
  },
});
