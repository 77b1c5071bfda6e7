import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The real program under Xvfb, a session bus and a Secret Service (run through tools/test-session).
export default defineConfig({
  // Keep Vite's cache with the rest of node_modules, out of the source tree.
  cacheDir: fileURLToPath(new URL('../../node_modules/.vite/e2e', import.meta.url)),
  test: {
    root: import.meta.dirname,
    include: ['**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60000,
    hookTimeout: 60000,
  },
});
