import { defineConfig } from 'vitest/config';

// The real program under Xvfb, a session bus and a Secret Service (run through tools/test-session).
export default defineConfig({
  test: {
    root: import.meta.dirname,
    include: ['**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60000,
    hookTimeout: 60000,
  },
});
