// Front-end benchmark (not a test): production bundle size, and the time the matches screen
// takes to render 200 scored listings in Chromium. Prints each figure next to its goal.
// Usage: npm run build && npm run bench      (RUNS=n for more samples; default 7)
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { readFile, readdir, stat } from 'node:fs/promises';
import { DIST_DIR, launchBrowser, startStaticServer } from '../e2e/harness.js';
import { inPageBackendScript } from '../e2e/inPageBackend.js';

const SCRIPT_GOAL_KB = 250;
const RENDER_GOAL_MS = 100;
const LISTINGS = 200;
const RUNS = Number(process.env.RUNS ?? 7);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (bytes) => (bytes / 1024).toFixed(1);

async function bundleSizes() {
  const assets = path.join(DIST_DIR, 'assets');
  const files = await readdir(assets);
  const sizes = {};
  for (const ext of ['.js', '.css']) {
    const name = files.find((f) => f.endsWith(ext));
    const bytes = (await stat(path.join(assets, name))).size;
    sizes[ext] = { name, bytes, gzip: gzipSync(await readFile(path.join(assets, name))).length };
  }
  return sizes;
}

// One sample: sign in, open Matches, and time from the evaluation's answer (the last command
// before the results are shown) to the end of the first frame that shows all 200 cards; also from the click.
async function renderSample(browser, site) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (route) => route.abort());
  await context.addInitScript(
    inPageBackendScript({
      listings: LISTINGS,
      seed: { users: ['bench'], profile: '{"name":"Bench"}', secrets: { anthropic_api_key: 'x', serpapi_api_key: 'y' }, minResults: 1, allTrusted: true },
    }),
  );
  const page = await context.newPage();
  await page.goto(`${site.url}/`);
  await page.getByLabel('Username').fill('bench');
  await page.getByLabel('Password').fill('password1');
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.getByRole('heading', { name: 'Jobs ready for you' }).waitFor();

  const result = await page.evaluate(
    (count) =>
      new Promise((resolve) => {
        const clickedAt = performance.now();
        // The frame after the one whose callbacks first see every card: layout and paint included.
        const framed = () => {
          const paintedAt = performance.now();
          resolve({ fromEvaluation: paintedAt - window.__BENCH__.evaluatedAt, fromClick: paintedAt - clickedAt });
        };
        const tick = () => {
          if (document.querySelectorAll('article').length >= count) requestAnimationFrame(framed);
          else requestAnimationFrame(tick);
        };
        [...document.querySelectorAll('button')].find((b) => b.textContent === 'Matches').click();
        requestAnimationFrame(tick);
      }),
    LISTINGS,
  );
  await context.close();
  return result;
}

const sizes = await bundleSizes();
const site = await startStaticServer();
const browser = await launchBrowser();
const samples = [];
try {
  await renderSample(browser, site); // warm-up
  for (let i = 0; i < RUNS; i += 1) samples.push(await renderSample(browser, site));
} finally {
  await browser.close();
  await site.stop();
}

const renderMs = median(samples.map((s) => s.fromEvaluation));
const clickMs = median(samples.map((s) => s.fromClick));
const js = sizes['.js'];
const css = sizes['.css'];
const verdict = (ok) => (ok ? 'within goal' : 'OVER GOAL');
console.log(`bundle script  ${js.name}: ${kb(js.bytes)} KB (gzip ${kb(js.gzip)} KB)   goal < ${SCRIPT_GOAL_KB} KB before compression   ${verdict(js.bytes < SCRIPT_GOAL_KB * 1024)}`);
console.log(`bundle styles  ${css.name}: ${kb(css.bytes)} KB (gzip ${kb(css.gzip)} KB)`);
console.log(`render ${LISTINGS} scored listings on the matches screen: median ${renderMs.toFixed(1)} ms of ${RUNS} runs   goal < ${RENDER_GOAL_MS} ms   ${verdict(renderMs < RENDER_GOAL_MS)}`);
console.log(`  (from the click on Matches, through the stand-in pipeline's commands: median ${clickMs.toFixed(1)} ms)`);
