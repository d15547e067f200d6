// Front-end benchmark (not a test): production bundle size, and the time until all 200 job
// cards are on the page in Chromium: the matches screen with 200 scored listings, and the
// dashboard with 200 saved jobs. Prints min/median/max next to each goal and the baseline.
// Usage: npm run build && npm run bench      (RUNS=n for more samples; default 9)
// The same lists in the real WebKitGTK window: scripts/bench-ui.sh (runs this too).
// On a busy machine wall times grow; the renderer's CPU time and the load are printed beside them.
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
// The same figures for the front end before every match card was rendered at once (a first
// batch of 12, then 30 per frame) and before the dashboard grew its list in batches, measured
// on this machine right before the new one (load average 3.9 on 8 cores).
const BASELINE = {
  matchesCold: 'min 193.5 ms, median 215.9 ms, max 254.4 ms',
  matchesWarm: 'min 172.3 ms, median 208.6 ms, max 257.5 ms',
  dashboard: 'min 80.2 ms, median 118.4 ms, max 172.0 ms',
  bigDashboard: 'min 9333.7 ms, median 10100.4 ms, max 11231.0 ms, every card rendered at once',
};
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

// Resolves, in the page, with the time at which all `count` cards are on the page: taken in the
// frame after the one whose callbacks first see them, so that their layout and paint are included.
function whenAllCards(page, count, clickText) {
  return page.evaluate(
    ([n, text]) =>
      new Promise((resolve) => {
        const clickedAt = performance.now();
        const tick = () => {
          if (document.querySelectorAll('article').length >= n) requestAnimationFrame(() => resolve({ clickedAt, at: performance.now() }));
          else requestAnimationFrame(tick);
        };
        [...document.querySelectorAll('button')].find((b) => b.textContent === text).click();
        requestAnimationFrame(tick);
      }),
    [count, clickText],
  );
}

function savedRows(count) {
  return Array.from({ length: count }, (_, i) => {
    const id = (i + 1).toString(16).padStart(16, '0');
    const job = {
      id,
      title: `Saved role ${i + 1}`,
      company: 'Northwind',
      location: 'Remote',
      via: 'via LinkedIn',
      posted: '2 days ago',
      salary_raw: null,
      description: 'Build reliable automation across the operations platform.',
      apply_link: `https://jobs.example/${i + 1}`,
      source_query: 'senior automation engineer remote',
      eval: {
        job_id: id,
        match_score: 60 + (i % 40),
        match_reasoning: 'Fits.',
        why_bullets: ['Your automation work maps to their stack', 'Remote-first team', 'Senior scope'],
        salary_estimate: '$140,000–$170,000',
        trust_score: 90,
        trust_flags: [],
      },
      tier: 'primary',
    };
    return { id: i + 1, job_hash: id, job_json: JSON.stringify(job), status: i % 9 === 0 ? 'applied' : 'saved', saved_at: '2026-03-02 09:05:00' };
  });
}

// One browser context: sign in, then open Matches VISITS times (going back to the Dashboard in
// between), timing from the evaluation's answer (the last command before the results are shown)
// to the frame by which all 200 cards are on the page; and the Dashboard, with 200 saved jobs,
// from the saved list's answer to the frame with all its cards. The first visit runs cold code.
const VISITS = 4;

async function renderSamples(browser, browserPid, site) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (route) => route.abort());
  await context.addInitScript(
    inPageBackendScript({
      listings: LISTINGS,
      // Real commands take seconds: the results arrive after the screen's fade-in, as they do in use.
      delayMs: 100,
      seed: { users: ['bench'], profile: '{"name":"Bench"}', secrets: { anthropic_api_key: 'x', serpapi_api_key: 'y' }, minResults: 1, allTrusted: true, saved: savedRows(LISTINGS) },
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
    const matches = await whenAllCards(page, LISTINGS, 'Matches');
    const evaluatedAt = await page.evaluate(() => window.__BENCH__.evaluatedAt);
    const rendererCpu = (await rendererCpuNs(browserPid)) - cpuBefore;
    await page.waitForTimeout(300);
    const dashboard = await whenAllCards(page, LISTINGS, 'Dashboard');
    const savedListedAt = await page.evaluate(() => window.__BENCH__.savedListedAt);
    visits.push({ matches: matches.at - evaluatedAt, dashboard: dashboard.at - savedListedAt, rendererCpu });
  }
  await context.close();
  return visits;
}

// The dashboard of an account with 10,000 saved jobs: from the saved list's answer to the frame
// with the first 200 cards (the rest follow as the reader scrolls), over VISITS visits.
const MANY_SAVED = 10000;

async function bigDashboardSamples(browser, site) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (route) => route.abort());
  await context.addInitScript(
    inPageBackendScript({ listings: 0, seed: { users: ['bench'], profile: '{"name":"Bench"}', saved: savedRows(MANY_SAVED) } }),
  );
  const page = await context.newPage();
  await page.goto(`${site.url}/`);
  await page.getByLabel('Username').fill('bench');
  await page.getByLabel('Password').fill('password1');
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.waitForFunction((n) => document.querySelectorAll('article').length >= n, LISTINGS, { timeout: 120000 });
  const samples = [];
  for (let v = 0; v < VISITS; v += 1) {
    await page.evaluate(() => [...document.querySelectorAll('nav button')].find((b) => b.textContent === 'Profile').click());
    await page.waitForTimeout(300);
    const { at } = await whenAllCards(page, LISTINGS, 'Dashboard');
    samples.push(at - (await page.evaluate(() => window.__BENCH__.savedListedAt)));
  }
  await context.close();
  return samples;
}

const sizes = await bundleSizes();
const site = await startStaticServer();
// Debian's Chromium, as in the browser tests; launched as a server to learn its process id.
const server = await chromium.launchServer({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: CHROMIUM_ARGS });
const browserPid = server.process().pid;
const browser = await chromium.connect(server.wsEndpoint());
const cold = [];
const warm = [];
let bigDashboard = [];
try {
  for (let i = 0; i < RUNS; i += 1) {
    const [first, ...later] = await renderSamples(browser, browserPid, site);
    cold.push(first);
    warm.push(...later);
  }
  bigDashboard = await bigDashboardSamples(browser, site);
} finally {
  await browser.close();
  await server.close();
  await site.stop();
}

const js = sizes['.js'];
const css = sizes['.css'];
const verdict = (ok) => (ok ? 'within goal' : 'OVER GOAL');
const spread = (xs) => {
  const ms = (x) => `${x.toFixed(1)} ms`;
  return `min ${ms(Math.min(...xs))}, median ${ms(median(xs))}, max ${ms(Math.max(...xs))} of ${xs.length}`;
};
const goal = (xs, limit) => (median(xs) < limit ? 'within goal' : 'miss');
console.log(`bundle script  ${js.name}: ${kb(js.bytes)} KB (gzip ${kb(js.gzip)} KB)   goal < ${SCRIPT_GOAL_KB} KB before compression   ${verdict(js.bytes < SCRIPT_GOAL_KB * 1024)}`);
console.log(`bundle styles  ${css.name}: ${kb(css.bytes)} KB (gzip ${kb(css.gzip)} KB)`);
console.log(`all ${LISTINGS} cards on the page in Chromium (goal < ${RENDER_GOAL_MS} ms):`);
const rows = [
  ['matches, first visit (cold code), from the evaluation\'s answer', cold.map((x) => x.matches), BASELINE.matchesCold],
  ['matches, later visits, from the evaluation\'s answer', warm.map((x) => x.matches), BASELINE.matchesWarm],
  [`dashboard with ${LISTINGS} saved jobs, from the saved list's answer`, [...cold, ...warm].map((x) => x.dashboard), BASELINE.dashboard],
  [`dashboard with ${MANY_SAVED} saved jobs, first ${LISTINGS} cards, from the saved list's answer`, bigDashboard, BASELINE.bigDashboard],
];
for (const [name, xs, baseline] of rows) {
  console.log(`  ${name}: ${spread(xs)}   ${goal(xs, RENDER_GOAL_MS)}   (baseline ${baseline})`);
}
console.log(`  renderer CPU per matches visit: median ${(median([...cold, ...warm].map((x) => x.rendererCpu)) / 1e6).toFixed(1)} ms`);
console.log(`  machine load average while measuring: ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`);
