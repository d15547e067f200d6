// Shared harness for the browser flows (node --test e2e/):
// the devbridge serving dist/, fake outside services on 127.0.0.1 that speak the real
// wire formats, Debian's Chromium through playwright-core, and the init script that
// gives the page the window shell's bridge over fetch.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const REPO_ROOT = path.resolve(here, '..', '..');
export const DIST_DIR = path.join(REPO_ROOT, 'dist');
export const DEVBRIDGE_PATH = process.env.RAZIDE_DEVBRIDGE ?? path.join(REPO_ROOT, 'build', 'razide-dudador-devbridge');

export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
];

export async function tempDir(prefix = 'razide-e2e-') {
  return mkdtemp(path.join(tmpdir(), prefix));
}

// ---------- small HTTP helpers ----------

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

function listen(server) {
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(`http://127.0.0.1:${server.address().port}`));
  });
}

function closeServer(server) {
  return new Promise((resolve) => {
    server.closeAllConnections?.();
    server.close(() => resolve());
  });
}

function sendJson(res, status, body) {
  const text = JSON.stringify(body);
  res.writeHead(status, { 'content-type': 'application/json', 'content-length': Buffer.byteLength(text) });
  res.end(text);
}

// ---------- the devbridge ----------

// Starts the devbridge on a free loopback port with its own data folder.
// Returns { url, key, dataDir, invoke(cmd, args), stop() }.
export async function startDevbridge({ endpoints = null, env = {}, staticDir = DIST_DIR, mock = true } = {}) {
  if (!existsSync(DEVBRIDGE_PATH)) {
    throw new Error(`devbridge not found at ${DEVBRIDGE_PATH}; build it with cmake --build build --target razide-dudador-devbridge`);
  }
  if (staticDir && !existsSync(path.join(staticDir, 'index.html'))) {
    throw new Error(`no built front end in ${staticDir}; run npm run build in ui/ first`);
  }
  const dataDir = await tempDir('razide-data-');
  const args = ['--listen', '127.0.0.1:0', '--data-dir', dataDir, '--secrets', 'memory'];
  if (staticDir) args.push('--static', staticDir);
  if (endpoints) {
    const file = path.join(dataDir, 'endpoints.json');
    await writeFile(file, JSON.stringify(endpoints));
    args.push('--endpoints', file);
  }
  const childEnv = { ...process.env, ...env };
  if (mock) childEnv.RAZIDE_DUDADOR_MOCK = '1';
  else delete childEnv.RAZIDE_DUDADOR_MOCK;

  const child = spawn(DEVBRIDGE_PATH, args, { env: childEnv, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => {
    stderr += d;
  });
  const { url, key } = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`devbridge did not start: ${stderr}`)), 15000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+) key (\S+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ url: m[1], key: m[2] });
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`devbridge exited (${code}): ${stderr}`));
    });
  });

  async function invoke(cmd, args = {}) {
    const res = await fetch(`${url}/invoke/${cmd}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-invoke-key': key },
      body: JSON.stringify(args),
    });
    const body = await res.json();
    if ('error' in body) throw new Error(body.error);
    return body.ok;
  }

  async function stop() {
    if (child.exitCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    }
    await rm(dataDir, { recursive: true, force: true });
  }

  return { url, key, dataDir, invoke, stop, child };
}

// True when the devbridge answers `cmd` (a missing command answers "... not found").
export async function bridgeHasCommands(bridge, commands) {
  for (const cmd of commands) {
    const res = await fetch(`${bridge.url}/invoke/${cmd}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-invoke-key': bridge.key },
      body: '{}',
    });
    const body = await res.json();
    if (typeof body.error === 'string' && /not found/.test(body.error) && body.error.includes(cmd)) return false;
  }
  return true;
}

// ---------- a plain static server for dist/ (screenshots, benchmark) ----------

const CSP =
  "default-src 'self'; style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; font-src https://fonts.gstatic.com; img-src 'self' data: https:";
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

// Serves the built front end under the window's security policy, without any core behind it.
export async function startStaticServer(dir = DIST_DIR) {
  const server = http.createServer(async (req, res) => {
    const urlPath = new URL(req.url, 'http://127.0.0.1').pathname;
    const rel = urlPath === '/' ? 'index.html' : path.normalize(urlPath).replace(/^([/\\])+/, '');
    const file = path.join(dir, rel);
    if (!file.startsWith(dir) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream', 'content-security-policy': CSP });
    res.end(await readFile(file));
  });
  const url = await listen(server);
  return { url, stop: () => closeServer(server) };
}

// ---------- the page's bridge ----------

// The window shell's bridge as the browser tests give it: invoke over fetch to the devbridge.
export function bridgeInitScript(key) {
  return `
    window.__RAZIDE__ = Object.freeze({
      invoke(cmd, args) {
        return fetch('/invoke/' + cmd, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'X-Invoke-Key': ${JSON.stringify(key)} },
          body: JSON.stringify(args === undefined ? {} : args),
        })
          .then((r) => r.json())
          .then((body) => ('error' in body ? Promise.reject(body.error) : body.ok));
      },
    });
  `;
}

// ---------- Chromium ----------

// Debian's Chromium; playwright-core gives every launch a fresh temporary user-data dir.
export async function launchBrowser() {
  // Chromium keeps crash reports and caches under the home folder: give it one of its own.
  const home = await mkdtemp(path.join(tmpdir(), 'razide-chromium-home-'));
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: CHROMIUM_ARGS,
    env: { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'), XDG_CACHE_HOME: path.join(home, '.cache') },
  });
  browser.on('disconnected', () => rm(home, { recursive: true, force: true }));
  return browser;
}

// A page on the devbridge's front end with the bridge installed.
export async function openApp(browser, bridge, { colorScheme = 'light', viewport = { width: 1280, height: 840 } } = {}) {
  const context = await browser.newContext({ acceptDownloads: true, colorScheme, viewport });
  await context.addInitScript(bridgeInitScript(bridge.key));
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(e));
  // Fonts come from the web-font service, which is not reachable here: answer at once.
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (route) => route.abort());
  await page.goto(`${bridge.url}/`);
  return { context, page, pageErrors };
}

// ---------- fake Anthropic Messages service ----------

export const SAMPLE_TITLES = [
  '[SAMPLE] Senior Automation Engineer',
  '[SAMPLE] Technical Project Manager, AI Platforms',
  '[SAMPLE] Product Owner — Workflow Automation',
];

// Which of the AI engine's prompts a request carries, told by its system prompt.
export function promptKind(system) {
  if (system.startsWith('You are the search strategist')) return 'plan';
  if (system.startsWith('You are the matching-and-safety engine')) return 'evaluate';
  if (system.startsWith('You are the fallback strategist')) return 'fallback';
  if (system.startsWith('You are a resume-parsing engine')) return 'profile';
  return 'other';
}

// The listings of an evaluation request: the array after the "JOBS:" heading.
export function jobsOfEvaluation(userText) {
  const at = userText.lastIndexOf('\n\nJOBS:\n');
  return JSON.parse(userText.slice(at + '\n\nJOBS:\n'.length));
}

export const defaultPlan = {
  interpretation: {
    target_titles: ['Automation Engineer', 'AI Platform Engineer', 'Technical Program Manager'],
    seniority: 'senior',
    must_have: ['Python', 'workflow automation'],
    nice_to_have: ['LLM tooling'],
    industries_or_stage: ['Series B+ startup'],
    notes: 'Senior automation engineer who wants remote or Raleigh-area roles.',
  },
  queries: [
    { query: 'senior automation engineer remote', location: null, rationale: 'Core title, remote.', tier: 'primary' },
    { query: 'workflow automation engineer', location: 'Raleigh, North Carolina', rationale: 'Local market.', tier: 'primary' },
    { query: 'ai platform engineer remote', location: null, rationale: 'Adjacent platform title.', tier: 'primary' },
  ],
};

export const defaultFallbackPlan = {
  diagnosis: 'Few senior automation roles are posted this week; the title itself is the bottleneck.',
  strategies: ['adjacent titles', 'wider geography'],
  queries: [
    { query: 'platform engineer remote', location: null, rationale: 'Platform roles use most of your stack.', tier: 'fallback' },
    { query: 'automation engineer', location: 'United States', rationale: 'Nationwide instead of Raleigh only.', tier: 'fallback' },
  ],
};

// A verdict per listing; `scoreFor(job)` gives { match, trust, flags?, bullets?, salary? }.
export function evaluationsFor(jobs, scoreFor) {
  return {
    evaluations: jobs.map((job) => {
      const s = scoreFor(job);
      return {
        job_id: job.id,
        match_score: s.match,
        match_reasoning: s.reasoning ?? 'Scored by the fake model.',
        why_bullets: s.bullets ?? [`Your automation work fits ${job.title}`],
        salary_estimate: job.salary === null ? (s.salary ?? '$120,000–$150,000') : null,
        trust_score: s.trust,
        trust_flags: s.flags ?? [],
      };
    }),
  };
}

// Starts a fake Anthropic Messages server. `answer({ kind, system, user, body })` returns the
// object the prompt asks for (sent as the reply's text), or { status, message } for an error.
export async function startFakeAnthropic(answer, { apiKey = null } = {}) {
  const requests = [];
  const server = http.createServer(async (req, res) => {
    const raw = await readBody(req);
    if (req.method !== 'POST' || req.url !== '/v1/messages') {
      sendJson(res, 404, { type: 'error', error: { type: 'not_found_error', message: 'Not found' } });
      return;
    }
    const body = JSON.parse(raw);
    const system = body.system ?? '';
    const user = body.messages?.[0]?.content ?? '';
    const request = { kind: promptKind(system), system, user, body, headers: req.headers };
    requests.push(request);
    if (apiKey !== null && req.headers['x-api-key'] !== apiKey) {
      sendJson(res, 401, { type: 'error', error: { type: 'authentication_error', message: 'invalid x-api-key' } });
      return;
    }
    const result = await answer(request);
    if (result && typeof result.status === 'number') {
      sendJson(res, result.status, { type: 'error', error: { type: 'api_error', message: result.message } });
      return;
    }
    const text = typeof result === 'string' ? result : JSON.stringify(result);
    sendJson(res, 200, {
      id: `msg_fake_${requests.length}`,
      type: 'message',
      role: 'assistant',
      model: body.model,
      content: [{ type: 'text', text }],
      stop_reason: 'end_turn',
      stop_sequence: null,
      usage: { input_tokens: 10, output_tokens: 10 },
    });
  });
  const url = await listen(server);
  return { url, requests, kinds: () => requests.map((r) => r.kind), stop: () => closeServer(server) };
}

// ---------- fake SerpApi Google Jobs ----------

// Starts a fake SerpApi search endpoint. `listingsFor(q, location)` returns the
// `jobs_results` array for a query, or { status, error } for an error reply.
export async function startFakeSerpApi(listingsFor) {
  const requests = [];
  const server = http.createServer(async (req, res) => {
    await readBody(req);
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname !== '/search.json') {
      sendJson(res, 404, { error: 'Not found' });
      return;
    }
    const params = Object.fromEntries(url.searchParams);
    requests.push(params);
    const result = await listingsFor(params.q, params.location ?? null);
    if (result && !Array.isArray(result)) {
      sendJson(res, result.status ?? 200, { error: result.error });
      return;
    }
    sendJson(res, 200, { search_metadata: { status: 'Success' }, jobs_results: result });
  });
  const url = await listen(server);
  return { url, requests, stop: () => closeServer(server) };
}

// One listing as SerpApi's Google Jobs engine returns it.
export function serpListing({ title, company, location = 'Remote', via = 'via LinkedIn', posted = '2 days ago', salary = null, description = '', link = null }) {
  const listing = {
    title,
    company_name: company,
    location,
    via,
    description,
    detected_extensions: { posted_at: posted },
    apply_options: [{ title: 'Apply', link: link ?? `https://jobs.example/${encodeURIComponent(title)}` }],
  };
  if (salary !== null) listing.detected_extensions.salary = salary;
  return listing;
}

// ---------- the app's own flows ----------

export async function createAccount(page, username, password) {
  await page.getByRole('button', { name: 'New here? Create a local account' }).click();
  await page.getByLabel('Username').fill(username);
  await page.getByLabel('Password').fill(password);
  await page.getByRole('button', { name: 'Create account' }).click();
  await page.getByRole('heading', { name: 'Jobs ready for you' }).waitFor();
}

export async function signIn(page, username, password) {
  await page.getByLabel('Username').fill(username);
  await page.getByLabel('Password').fill(password);
  await page.getByRole('button', { name: 'Sign in' }).click();
  await page.getByRole('heading', { name: 'Jobs ready for you' }).waitFor();
}

// Holds the core's answer to the page's next call of `cmd` until `release()`: the call reaches
// the devbridge at once, but the page sees its answer only when released. `arrived` settles
// once the call has been answered by the core (and is being held), `delivered` once the page
// has been given the answer.
export async function holdReply(page, cmd) {
  let release;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  let arrived;
  const answered = new Promise((resolve) => {
    arrived = resolve;
  });
  let delivered;
  const given = new Promise((resolve) => {
    delivered = resolve;
  });
  await page.route(
    `**/invoke/${cmd}`,
    async (route) => {
      const response = await route.fetch();
      arrived();
      await released;
      await route.fulfill({ response });
      delivered();
    },
    { times: 1 },
  );
  return { arrived: answered, delivered: given, release: () => release() };
}

// Calls a command through the page's own bridge, as the front end would.
export function pageInvoke(page, cmd, args = {}) {
  return page.evaluate(([c, a]) => window.__RAZIDE__.invoke(c, a), [cmd, args]);
}
