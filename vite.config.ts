import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import vue from '@vitejs/plugin-vue';

const documents = fileURLToPath(new URL('./assets', import.meta.url));

// The two documents live in assets/; the build lands in build/ui-dist, which CMake compiles into the
// executable. Nothing may need eval at run time: the windows' content security policy forbids it.
export default defineConfig({
  root: documents,
  base: '/',
  publicDir: fileURLToPath(new URL('./assets/public', import.meta.url)),
  plugins: [vue()],
  build: {
    outDir: fileURLToPath(new URL('./build/ui-dist', import.meta.url)),
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    rollupOptions: {
      input: {
        index: `${documents}/index.html`,
        overlay: `${documents}/overlay.html`,
      },
    },
  },
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: [
      'ui/**/*.test.ts',
      'overlays/**/*.test.ts',
      'fx/**/*.test.ts',
      'tests/ui/**/*.test.ts',
      'tools/**/*.test.ts',
    ],
    environment: 'node',
    passWithNoTests: true,
  },
});
