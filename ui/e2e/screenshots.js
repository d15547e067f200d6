// Screenshots of every screen (sign-in, dashboard, preferences, matches, chat, settings), light and dark,
// against the in-page stand-in backend. Not a test: a person looks at the pictures.
// Usage: node e2e/screenshots.js [output-dir]   (default /tmp/razide-shots; run npm run build first)
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { launchBrowser, startStaticServer } from './harness.js';
import { inPageBackendScript } from './inPageBackend.js';

const outDir = path.resolve(process.argv[2] ?? '/tmp/razide-shots');

function savedRow(id, jobHash, status, match, trust) {
  const job = {
    id: jobHash,
    title: id === 1 ? 'Senior Automation Engineer' : 'Technical Project Manager, AI Platforms',
    company: id === 1 ? 'Northwind' : 'Contoso',
    location: id === 1 ? 'Remote' : 'Raleigh, NC',
    via: 'via LinkedIn',
    posted: '2 days ago',
    salary_raw: id === 1 ? '$150K–$185K a year' : null,
    description: 'Build automation.',
    apply_link: 'https://jobs.example/1',
    source_query: 'senior automation engineer remote',
    eval: {
      job_id: jobHash,
      match_score: match,
      match_reasoning: 'Fits.',
      why_bullets: ['Your n8n work maps to their orchestration stack', 'Remote-first team'],
      salary_estimate: id === 1 ? null : '$130,000–$160,000',
      trust_score: trust,
      trust_flags: trust < 75 ? ['Recruiter agency, employer not named'] : [],
    },
    tier: 'primary',
  };
  return { id, job_hash: jobHash, job_json: JSON.stringify(job), status, saved_at: '2026-03-02 09:05:00' };
}

const SEEDS = {
  fresh: { users: ['ada', 'grace'] },
  ready: {
    users: ['ada'],
    profile: JSON.stringify({ name: 'Ada', skills: ['Python'] }),
    prefs: JSON.stringify({ locations: ['Remote', 'Southeast US (region)', 'Raleigh, NC'], salaryMin: null, salaryMax: null, anySalary: false, freeform: 'Senior automation roles.' }),
    secrets: { anthropic_api_key: 'x', serpapi_api_key: 'y' },
    saved: [savedRow(2, 'b000000000000002', 'applied', 71, 68), savedRow(1, 'a000000000000001', 'saved', 88, 92)],
    searches: [
      JSON.stringify({ when: '2026-03-02T09:05:00.000Z', queries: ['a', 'b', 'c'], found: 14 }),
      JSON.stringify({ when: '2026-03-01T17:42:10.000Z', queries: ['a', 'b'], found: 6 }),
    ],
  },
};

async function page(browser, site, scheme, seed, options = {}) {
  const context = await browser.newContext({ colorScheme: scheme, viewport: { width: 1280, height: 840 } });
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (route) => route.abort());
  await context.addInitScript(inPageBackendScript({ seed, ...options }));
  const p = await context.newPage();
  await p.goto(`${site.url}/`);
  return p;
}

async function signIn(p) {
  await p.getByLabel('Username').fill('ada');
  await p.getByLabel('Password').fill('password1');
  await p.getByRole('button', { name: 'Sign in' }).click();
  await p.getByRole('heading', { name: 'Jobs ready for you' }).waitFor();
}

async function shoot(p, name, fullPage = true) {
  await p.waitForTimeout(350); // let the fade-in finish
  const file = path.join(outDir, `${name}.png`);
  await p.screenshot({ path: file, fullPage });
  console.log(file);
}

await mkdir(outDir, { recursive: true });
const site = await startStaticServer();
const browser = await launchBrowser();
try {
  for (const scheme of ['light', 'dark']) {
    let p = await page(browser, site, scheme, SEEDS.fresh);
    await p.getByLabel('Username').fill('ada');
    await shoot(p, `${scheme}-1-login`, false);
    await signIn(p);
    await shoot(p, `${scheme}-2-dashboard-setup`);
    await p.context().close();

    p = await page(browser, site, scheme, SEEDS.ready);
    await signIn(p);
    await p.getByRole('heading', { name: 'Saved (2)' }).waitFor();
    await shoot(p, `${scheme}-3-dashboard-saved`);

    await p.getByRole('button', { name: 'Preferences', exact: true }).click();
    await p.getByPlaceholder(/Quick search/).fill('nc');
    await p.locator('button.row-btn', { hasText: 'Southeast' }).click();
    await p.locator('button.row-btn', { hasText: 'North Carolina' }).click();
    await shoot(p, `${scheme}-4-preferences`);

    await p.getByRole('button', { name: 'Matches', exact: true }).click();
    await p.getByTestId('match-count').waitFor();
    await p.getByRole('button', { name: '▸ Show job description' }).first().click();
    await shoot(p, `${scheme}-5-matches`);

    await p.getByRole('button', { name: 'Career Chat', exact: true }).click();
    await p.getByRole('button', { name: 'Priority order' }).waitFor();
    await shoot(p, `${scheme}-7-chat`, false);

    await p.getByRole('button', { name: 'Settings', exact: true }).click();
    await p.locator('[data-provider="ollama"]').waitFor();
    await shoot(p, `${scheme}-8-settings`);
    await p.context().close();

    p = await page(browser, site, scheme, SEEDS.ready, { delayMs: 1500 });
    await signIn(p);
    await p.getByRole('button', { name: 'Matches', exact: true }).click();
    await p.getByText(/^Searching \(1\/2\)/).waitFor();
    await shoot(p, `${scheme}-6-matches-running`, false);
    await p.context().close();
  }
} finally {
  await browser.close();
  await site.stop();
}
