// The search pipeline against a fake SerpApi (no sample switch): a missing SerpApi key stops
// the run with the core's message; with the key, the fall-back wave adds its own listings,
// tagged "Next-best alternative" with their rationale, and a repeated listing is not added twice.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  createAccount,
  defaultFallbackPlan,
  defaultPlan,
  evaluationsFor,
  jobsOfEvaluation,
  launchBrowser,
  openApp,
  pageInvoke,
  serpListing,
  signIn,
  startDevbridge,
  startFakeAnthropic,
  startFakeSerpApi,
} from './harness.js';

const PRIMARY = [
  serpListing({ title: 'Senior Automation Engineer', company: 'Northwind', salary: '$150K–$170K a year' }),
  serpListing({ title: 'Automation Lead', company: 'Contoso', location: 'Raleigh, NC', posted: '10 days ago' }),
];
const FALLBACK = [
  serpListing({ title: 'Platform Engineer', company: 'Fabrikam', posted: '1 day ago' }),
  // Found again by the fall-back wave: stays the primary listing.
  serpListing({ title: 'Automation Lead', company: 'Contoso', location: ' raleigh, nc ', via: 'via Indeed' }),
  serpListing({ title: 'Pay-to-apply Data Entry', company: 'Unknown LLC', link: 'javascript:alert(1)' }),
];
const SCORES = {
  'Senior Automation Engineer': { match: 81, trust: 95 },
  'Automation Lead': { match: 58, trust: 88 },
  'Platform Engineer': { match: 74, trust: 90 },
  'Pay-to-apply Data Entry': { match: 30, trust: 12, flags: ['Requests payment'] },
};

let anthropic;
let serpapi;
// When set, the fake SerpApi answers every search with this error reply.
let serpRefuses = null;
let bridge;
let browser;

before(async () => {
  anthropic = await startFakeAnthropic(({ kind, user }) => {
    if (kind === 'plan') return defaultPlan;
    if (kind === 'fallback') return defaultFallbackPlan;
    return evaluationsFor(jobsOfEvaluation(user), (job) => SCORES[job.title]);
  });
  const fallbackQueries = new Set(defaultFallbackPlan.queries.map((q) => q.query));
  serpapi = await startFakeSerpApi((q) => {
    if (serpRefuses) return serpRefuses;
    if (q === defaultPlan.queries[0].query) return PRIMARY;
    if (q === defaultPlan.queries[1].query) return { status: 500, error: 'Internal server hiccup' };
    if (fallbackQueries.has(q)) return FALLBACK;
    return [];
  });
  bridge = await startDevbridge({ endpoints: { anthropic: anthropic.url, serpapi: serpapi.url }, mock: false });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await bridge?.stop();
  await serpapi?.stop();
  await anthropic?.stop();
});

test('missing SerpApi key stops the run; with it the fall-back wave adds tagged alternatives', async () => {
  const { page, pageErrors } = await openApp(browser, bridge);
  await createAccount(page, 'grace', 'another-password');
  const session = await pageInvoke(page, 'login_user', { username: 'grace', password: 'another-password' });
  await pageInvoke(page, 'set_secret', { name: 'anthropic_api_key', value: 'sk-ant-fake' });
  await pageInvoke(page, 'save_profile', { userId: session.id, dataJson: '{"name":"Grace","skills":["Python"]}' });
  await page.getByRole('button', { name: 'Switch account' }).click();
  await signIn(page, 'grace', 'another-password');
  await page.getByRole('heading', { name: 'Finish setup (1/2 done)' }).waitFor();

  // No SerpApi key: the first search fails with "Missing key", which ends the run.
  await page.getByRole('button', { name: 'Find matching jobs' }).click();
  const alert = page.getByRole('alert');
  await alert.getByText("Missing key 'serpapi_api_key'. Add it in Settings.").waitFor({ timeout: 30000 });
  assert.equal(serpapi.requests.length, 0);
  assert.equal(await page.getByRole('button', { name: '↻ Refresh matches' }).isDisabled(), false);

  // With the key: "Try again" runs the whole pipeline; the second query's failure is skipped.
  await pageInvoke(page, 'set_secret', { name: 'serpapi_api_key', value: 'serp-fake' });
  await page.getByRole('button', { name: 'Try again' }).click();
  await page.getByText('3 shown / 4 found').waitFor({ timeout: 30000 });
  const captionTops = await page
    .getByRole('region', { name: 'Filters' })
    .locator('.label')
    .evaluateAll((labels) => labels.map((label) => Math.round(label.getBoundingClientRect().top)));
  assert.equal(captionTops.length, 3);
  assert.ok(Math.max(...captionTops) - Math.min(...captionTops) <= 1, `filter captions line up: ${captionTops}`);
  assert.equal(await alert.count(), 0);
  assert.deepEqual(
    serpapi.requests.map((r) => r.q),
    [...defaultPlan.queries, ...defaultFallbackPlan.queries].map((q) => q.query),
  );
  assert.equal(serpapi.requests[1].location, defaultPlan.queries[1].location);

  const titles = await page.locator('article h3').allTextContents();
  assert.deepEqual(titles, ['Senior Automation Engineer', 'Platform Engineer', 'Automation Lead']);
  const alternative = page.locator('article', { hasText: 'Platform Engineer' });
  await alternative.getByText('Next-best alternative').waitFor();
  await alternative.getByText(defaultFallbackPlan.queries[0].rationale).waitFor();
  const lead = page.locator('article', { hasText: 'Automation Lead' });
  assert.equal(await lead.getByText('Next-best alternative').count(), 0);

  // The flagged listing's javascript: link is not made a live link.
  await page.getByLabel('Show flagged listings').check();
  const scam = page.locator('article', { hasText: 'Pay-to-apply Data Entry' });
  await scam.getByText('⚠ Possible scam 12%').waitFor();
  assert.equal(await scam.locator('a').count(), 0);
  assert.equal(await scam.getByRole('button', { name: 'Apply ↗' }).isDisabled(), true);
  const liveLink = page.locator('article', { hasText: 'Senior Automation Engineer' }).getByRole('link', { name: 'Apply ↗' });
  assert.match(await liveLink.getAttribute('href'), /^https:\/\/jobs\.example\//);

  // Sort by date posted: phrases compared as text, so 1 day < 10 days < 2 days; ties keep score order.
  await page.getByLabel('Sort').selectOption('date');
  assert.deepEqual(await page.locator('article h3').allTextContents(), [
    'Platform Engineer',
    'Automation Lead',
    'Senior Automation Engineer',
    'Pay-to-apply Data Entry',
  ]);

  const searches = await pageInvoke(page, 'recent_searches', { userId: session.id, limit: 5 });
  assert.equal(searches.length, 1);
  const summary = JSON.parse(searches[0]);
  assert.deepEqual(Object.keys(summary), ['when', 'queries', 'found']);
  assert.deepEqual(summary.queries, defaultPlan.queries.map((q) => q.query));
  assert.equal(summary.found, 4);
  assert.deepEqual(pageErrors, []);
});

test('a wave in which every search fails ends the run with the first failure, not as "no matches"', async () => {
  const { page, context, pageErrors } = await openApp(browser, bridge);
  await signIn(page, 'grace', 'another-password');
  serpRefuses = { status: 401, error: 'Invalid API key.' };
  const searchesBefore = serpapi.requests.length;
  const modelCallsBefore = anthropic.requests.length;
  const session = await pageInvoke(page, 'login_user', { username: 'grace', password: 'another-password' });
  const recordedBefore = (await bridge.invoke('recent_searches', { userId: session.id, limit: 5 })).length;
  let coreMessage = '';
  try {
    await bridge.invoke('search_jobs', { query: 'probe', location: null, sourceQuery: 'probe' });
  } catch (failure) {
    coreMessage = failure.message;
  }
  assert.match(coreMessage, /Invalid API key\./);

  await page.getByRole('button', { name: 'Find matching jobs' }).click();
  await page.getByRole('alert').getByText(coreMessage, { exact: true }).waitFor({ timeout: 30000 });
  assert.equal(serpapi.requests.length - searchesBefore, 1 + defaultPlan.queries.length, 'every search of the wave was tried');
  assert.deepEqual(anthropic.kinds().slice(modelCallsBefore), ['plan'], 'no scoring and no fall-back plan');
  assert.equal(await page.locator('article').count(), 0);
  assert.equal(await page.getByTestId('progress').count(), 0);
  assert.equal((await bridge.invoke('recent_searches', { userId: session.id, limit: 5 })).length, recordedBefore);
  serpRefuses = null;
  assert.deepEqual(pageErrors, []);
  await context.close();
});
