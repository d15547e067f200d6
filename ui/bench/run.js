// Front-end benchmark (not a test): production bundle size, and the time the matches screen
// takes to render 200 scored listings in Chromium. Prints each figure next to its goal.
// Usage: npm run build && npm run bench      (RUNS=n for more samples; default 9)
// On a busy machine the best run is the closer estimate of the page's own cost; the load is printed.
// CHROMIUM=path runs another Chromium executable (for example a wrapper that raises its priority).
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { cpus, loadavg } from 'node:os';
import { readFile, readdir, stat } from 'node:fs/promises';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, DIST_DIR, startStaticServer } from '../e2e/harness.js';
import { inPageBackendScript } from '../e2e/inPageBackend.js';

const SCRIPT_GOAL_KB = 250;
const RENDER_GOAL_MS = 100;
const LISTINGS = 200;
const RUNS = Number(process.env.RUNS ?? 9);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// CPU time (ns) used so far by every renderer process below the browser: the sum over their
// threads of the first field of /proc/<pid>/task/<tid>/schedstat. Unlike wall time, it does not
// grow when other work on the machine takes the cores.
async function rendererCpuNs(browserPid) {
  const parents = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // the process ended meanwhile
    }
  }
  const below = (pid) => {
    for (let p = parents.get(pid); p; p = parents.get(p)) if (p === browserPid) return true;
    return false;
  };
  let total = 0;
  for (const pid of parents.keys()) {
    if (!below(pid)) continue;
    try {
      if (!(await readFile(`/proc/${pid}/cmdline`, 'utf8')).includes('--type=renderer')) continue;
      for (const tid of await readdir(`/proc/${pid}/task`)) {
        total += Number((await readFile(`/proc/${pid}/task/${tid}/schedstat`, 'utf8')).split(' ')[0]);
      }
    } catch {
      // the process ended meanwhile
    }
  }
  return total;
}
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

// One browser context: sign in, then open Matches VISITS times (going back to the Dashboard in
// between). Each visit times, from the evaluation's answer (the last command before the results
// are shown), the frame that first shows the matches (filter bar and the first cards) and the frame
// by which all 200 cards are on the page; and the first of these from the click. The first visit
// runs cold code; later ones run code the engine has already compiled.
const VISITS = 4;

async function renderSamples(browser, browserPid, site) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (route) => route.abort());
  await context.addInitScript(
    inPageBackendScript({
      listings: LISTINGS,
      // Real commands take seconds: the results arrive after the screen's fade-in, as they do in use.
      delayMs: 100,
      seed: { users: ['bench'], profile: '{"name":"Bench"}', secrets: { anthropic_api_key: 'x', serpapi_api_key: 'y' }, minResults: 1, allTrusted: true },
    }),
  );
  const page = await context.newPage();
  await page.goto(`${site.url}/`);
  await page.getByLabel('Username').fill('bench');
  await page.getByLabel('Password').fill('password1');
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.getByRole('heading', { name: 'Jobs ready for you' }).waitFor();

  const visits = [];
  for (let v = 0; v < VISITS; v += 1) {
    await page.waitForTimeout(300);
    const cpuBefore = await rendererCpuNs(browserPid);
    const result = await page.evaluate(
      (count) =>
        new Promise((resolve) => {
          const clickedAt = performance.now();
          let shownAt = 0;
          // A time is taken in the frame after the one whose callbacks first see the cards,
          // so that the layout and paint of those cards are included.
          const allFramed = () => {
            const now = performance.now();
            const since = window.__BENCH__.evaluatedAt;
            resolve({ fromEvaluation: shownAt - since, allCards: now - since, fromClick: shownAt - clickedAt });
          };
          const tick = () => {
            const cards = document.querySelectorAll('article').length;
            if (cards >= count) requestAnimationFrame(allFramed);
            else if (cards > 0 && shownAt === 0) requestAnimationFrame(() => {
              shownAt = performance.now();
              tick();
            });
            else requestAnimationFrame(tick);
          };
          [...document.querySelectorAll('button')].find((b) => b.textContent === 'Matches').click();
          requestAnimationFrame(tick);
        }),
      LISTINGS,
    );
    result.rendererCpu = (await rendererCpuNs(browserPid)) - cpuBefore;
    visits.push(result);
    await page.getByRole('button', { name: 'Dashboard', exact: true }).click();
    await page.getByRole('heading', { name: 'Jobs ready for you' }).waitFor();
  }
  await context.close();
  return visits;
}

const sizes = await bundleSizes();
const site = await startStaticServer();
// Debian's Chromium, as in the browser tests; launched as a server to learn its process id.
const server = await chromium.launchServer({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: CHROMIUM_ARGS });
const browserPid = server.process().pid;
const browser = await chromium.connect(server.wsEndpoint());
const cold = [];
const warm = [];
try {
  for (let i = 0; i < RUNS; i += 1) {
    const [first, ...later] = await renderSamples(browser, browserPid, site);
    cold.push(first);
    warm.push(...later);
  }
} finally {
  await browser.close();
  await server.close();
  await site.stop();
}

const figures = (list) => ({
  median: median(list.map((x) => x.fromEvaluation)),
  all: median(list.map((x) => x.allCards)),
  best: Math.min(...list.map((x) => x.fromEvaluation)),
  click: median(list.map((x) => x.fromClick)),
  cpu: median(list.map((x) => x.rendererCpu)) / 1e6,
});
const js = sizes['.js'];
const css = sizes['.css'];
const verdict = (ok) => (ok ? 'within goal' : 'OVER GOAL');
console.log(`bundle script  ${js.name}: ${kb(js.bytes)} KB (gzip ${kb(js.gzip)} KB)   goal < ${SCRIPT_GOAL_KB} KB before compression   ${verdict(js.bytes < SCRIPT_GOAL_KB * 1024)}`);
console.log(`bundle styles  ${css.name}: ${kb(css.bytes)} KB (gzip ${kb(css.gzip)} KB)`);
console.log(`render ${LISTINGS} scored listings on the matches screen (goal < ${RENDER_GOAL_MS} ms), from the evaluation's answer to the frame showing the matches:`);
for (const [name, list] of [['first visit (cold code)', cold], ['later visits', warm]]) {
  const f = figures(list);
  console.log(
    `  ${name.padEnd(24)} median ${f.median.toFixed(1)} ms, best ${f.best.toFixed(1)} ms of ${list.length}   ${verdict(f.median < RENDER_GOAL_MS)}` +
      `   (all ${LISTINGS} cards on the page: ${f.all.toFixed(1)} ms; from the click: ${f.click.toFixed(1)} ms; renderer CPU: ${f.cpu.toFixed(1)} ms)`,
  );
}
console.log(`  machine load average while measuring: ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`);
