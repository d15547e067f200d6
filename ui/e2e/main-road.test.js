// The main road in a real browser: account, checklist, preferences, a search that needs the
// fall-back wave, filters, save, mark applied, dashboard, CSV export.
// The devbridge runs with RAZIDE_DUDADOR_MOCK=1 (three sample listings for every search)
// and its Anthropic endpoint pointed at a fake Messages server.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';
import {
  SAMPLE_TITLES,
  createAccount,
  defaultFallbackPlan,
  defaultPlan,
  evaluationsFor,
  jobsOfEvaluation,
  launchBrowser,
  openApp,
  pageInvoke,
  signIn,
  startDevbridge,
  startFakeAnthropic,
} from './harness.js';

const USER = 'ada';
const PASSWORD = 'correct-horse-battery';
const PROFILE = {
  name: 'Ada Example',
  email: 'ada@example.com',
  phone: null,
  location: 'Raleigh, NC',
  links: [],
  summary: 'Ada is a senior automation engineer.',
  skills: ['Python', 'n8n', 'PostgreSQL'],
  experience: [{ title: 'Automation Engineer', company: 'Acme', start: 'Jan 2020', end: 'Present', achievements: [] }],
  education: [],
  certifications: [],
  seniority_estimate: 'senior',
  primary_disciplines: ['Automation'],
};

// Verdicts by sample title: one strong, one strong with caution, one likely scam.
const VERDICTS = {
  [SAMPLE_TITLES[0]]: {
    match: 88,
    trust: 92,
    bullets: ['=HYPERLINK("http://evil.example","click")', 'Your "n8n" work maps to their orchestration stack'],
  },
  [SAMPLE_TITLES[1]]: { match: 62, trust: 70, flags: ['Vague team description'], bullets: ['AI platform delivery'] },
  [SAMPLE_TITLES[2]]: { match: 45, trust: 40, flags: ['Asks for bank details before hire'], bullets: [] },
};

const shortHash = (text) => createHash('sha256').update(text).digest('hex').slice(0, 16);

let anthropic;
let bridge;
let browser;

before(async () => {
  anthropic = await startFakeAnthropic(({ kind, user }) => {
    if (kind === 'plan') return defaultPlan;
    if (kind === 'fallback') return defaultFallbackPlan;
    if (kind === 'evaluate') return evaluationsFor(jobsOfEvaluation(user), (job) => VERDICTS[job.title]);
    return { status: 400, message: `unexpected prompt ${kind}` };
  });
  bridge = await startDevbridge({ endpoints: { anthropic: anthropic.url }, mock: true });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await bridge?.stop();
  await anthropic?.stop();
});

test('main road: account, checklist, preferences, search with fall-back, filters, save, applied, dashboard, CSV', async () => {
  const { page, pageErrors } = await openApp(browser, bridge);

  // A fresh device: no account chips; create an account, land on the dashboard with the checklist.
  await page.getByRole('button', { name: 'Sign in' }).waitFor();
  assert.equal(await page.getByText('Accounts on this device').count(), 0);
  await createAccount(page, USER, PASSWORD);
  await page.getByRole('heading', { name: 'Finish setup (0/2 done)' }).waitFor();
  assert.equal(await page.getByRole('button', { name: 'Add your Anthropic + SerpApi keys', exact: true }).count(), 1);
  assert.equal(await page.getByRole('button', { name: 'Import your resume or LinkedIn profile', exact: true }).count(), 1);
  assert.equal(await page.getByRole('button', { name: 'Find matching jobs' }).isDisabled(), true);

  // The keys and the profile, stored through the commands the other screens use.
  const session = await pageInvoke(page, 'login_user', { username: USER, password: PASSWORD });
  await pageInvoke(page, 'set_secret', { name: 'anthropic_api_key', value: 'sk-ant-fake' });
  await pageInvoke(page, 'set_secret', { name: 'serpapi_api_key', value: 'serp-fake' });
  await pageInvoke(page, 'save_profile', { userId: session.id, dataJson: JSON.stringify(PROFILE) });

  // Switch account and back: the sign-in reads pick up the profile and the keys.
  await page.getByRole('button', { name: 'Switch account' }).click();
  await page.getByRole('button', { name: USER, exact: true }).click();
  await signIn(page, USER, PASSWORD);
  await page.getByText("You're all set. Run your first search to see matches here.").waitFor();
  assert.equal(await page.getByText(/Finish setup/).count(), 0);

  // Preferences: add Raleigh through the quick search, a salary range and a description; save only.
  await page.getByRole('button', { name: 'Preferences', exact: true }).click();
  await page.getByRole('heading', { name: 'What are you looking for?' }).waitFor();
  await page.getByPlaceholder("Quick search — try 'Raleigh', 'NC', or 'Southeast'…").fill('Raleigh');
  await page.getByTestId('suggestions').getByRole('button', { name: 'Raleigh, NC' }).click();
  await page.getByLabel('Any salary').uncheck();
  await page.getByPlaceholder('120000').fill('120000');
  await page.getByPlaceholder('200000').fill('180000');
  await page.getByLabel('Describe the roles you want').fill('Senior automation roles, remote first.');
  await page.getByRole('button', { name: 'Save only' }).click();
  await page.getByText('Saved ✓').waitFor();
  const expectedPrefs = {
    locations: ['Remote', 'Raleigh, NC'],
    salaryMin: 120000,
    salaryMax: 180000,
    anySalary: false,
    freeform: 'Senior automation roles, remote first.',
  };
  assert.equal(await pageInvoke(page, 'get_preferences', { userId: session.id }), JSON.stringify(expectedPrefs));

  // Save & find matching jobs: the run needs the fall-back wave (2 strong < 8).
  await page.getByRole('button', { name: 'Save & find matching jobs' }).click();
  await page.getByRole('heading', { name: 'Your matches' }).waitFor();
  await page.getByTestId('match-count').getByText('2 shown / 3 found').waitFor({ timeout: 30000 });
  await page.getByText(`Why results were thin: ${defaultFallbackPlan.diagnosis}`).waitFor();
  await page.getByText(`How I read your goal: ${defaultPlan.interpretation.notes}`).waitFor();
  assert.deepEqual(anthropic.kinds(), ['plan', 'evaluate', 'fallback', 'evaluate']);
  const [planRequest, , fallbackRequest] = anthropic.requests;
  assert.ok(planRequest.user.endsWith(`PREFERENCES (locations, salary, free-form intent):\n${JSON.stringify(expectedPrefs)}`));
  assert.ok(fallbackRequest.user.endsWith('TOTAL RELEVANT RESULTS FOUND: 2'));
  assert.equal(anthropic.requests[0].headers['x-api-key'], 'sk-ant-fake');

  // The fall-back wave found only listings of the primary wave: no "Next-best alternative" cards.
  assert.equal(await page.getByText('Next-best alternative', { exact: true }).count(), 0);
  const cards = page.locator('article');
  assert.deepEqual(await cards.locator('h3').allTextContents(), [SAMPLE_TITLES[0], SAMPLE_TITLES[1]]);

  // Filters: flagged listings, minimum match, location text.
  await page.getByLabel('Show flagged listings').check();
  await page.getByText('3 shown / 3 found').waitFor();
  await page.getByText('⚠ Possible scam 40%').waitFor();
  await page.getByLabel(/Min match/).fill('60');
  await page.getByText('2 shown / 3 found').waitFor();
  await page.getByLabel('Location contains').fill('nowhere');
  await page.getByText('0 shown / 3 found').waitFor();
  assert.equal(await page.getByRole('button', { name: 'Export CSV' }).isDisabled(), true);
  await page.getByLabel('Location contains').fill('REMOTE');
  await page.getByLabel(/Min match/).fill('0');
  await page.getByText('3 shown / 3 found').waitFor();

  // Save the first listing, mark the second applied.
  const first = cards.filter({ hasText: SAMPLE_TITLES[0] });
  await first.getByRole('button', { name: 'Save' }).click();
  await first.getByRole('button', { name: 'Saved ✓' }).waitFor();
  const second = cards.filter({ hasText: SAMPLE_TITLES[1] });
  await second.getByRole('button', { name: 'Mark applied' }).click();
  await second.getByRole('button', { name: 'Saved ✓' }).waitFor();

  // Export the CSV and check its bytes.
  const samples = await pageInvoke(page, 'search_jobs', { query: 'x', sourceQuery: 'x' });
  assert.deepEqual(
    samples.map((j) => j.id),
    [0, 1, 2].map((i) => shortHash(`mock${i}`)),
  );
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'Export CSV' }).click(),
  ]);
  assert.equal(download.suggestedFilename(), `razide-dudador-matches-${new Date().toISOString().slice(0, 10)}.csv`);
  const bytes = await readFile(await download.path());
  const link = samples[0].apply_link;
  const salary = '$140,000–$175,000';
  const expected = [
    'Match %,Trust %,Title,Company,Location,Salary,Posted,Via,Apply Link,Why it matches',
    `88,92,"${SAMPLE_TITLES[0]}","Example Corp","Remote","${salary}","1 day ago","via Sample Data","${link}","'=HYPERLINK(""http://evil.example"",""click"") • Your ""n8n"" work maps to their orchestration stack"`,
    `62,70,"${SAMPLE_TITLES[1]}","Example Corp","Remote","${salary}","1 day ago","via Sample Data","${link}","AI platform delivery"`,
    `45,40,"${SAMPLE_TITLES[2]}","Example Corp","Remote","${salary}","1 day ago","via Sample Data","${link}",""`,
  ].join('\n');
  assert.deepEqual(bytes, Buffer.from(expected, 'utf8'));

  // The dashboard shows both saved jobs, the applied badge, the tiles and the recent search.
  await page.getByRole('button', { name: 'Dashboard', exact: true }).click();
  await page.getByRole('heading', { name: 'Saved (2)' }).waitFor();
  const tile = (label) => page.locator('.stat-tile', { hasText: label }).locator('div').first();
  assert.equal(await tile('Saved jobs').textContent(), '2');
  assert.equal(await tile('Applied').textContent(), '1');
  assert.equal(await tile('Best match').textContent(), '88%');
  const appliedCard = page.locator('div.relative', { hasText: SAMPLE_TITLES[1] });
  await appliedCard.getByText('Applied ✓').waitFor();
  assert.equal(await page.locator('div.relative', { hasText: SAMPLE_TITLES[0] }).getByText('Applied ✓').count(), 0);
  await page.getByText(/^· \d{4}-\d\d-\d\d \d\d:\d\d — 3 queries, 3 matches$/).waitFor();

  // What the dashboard read back is the JobView the matches screen saved.
  const rows = await pageInvoke(page, 'list_saved_jobs', { userId: session.id });
  const savedFirst = JSON.parse(rows.find((r) => r.job_hash === samples[0].id).job_json);
  assert.deepEqual(Object.keys(savedFirst), [
    'id', 'title', 'company', 'location', 'via', 'posted', 'salary_raw', 'description', 'apply_link', 'source_query', 'eval', 'tier',
  ]);
  assert.equal(savedFirst.tier, 'primary');
  assert.equal(savedFirst.source_query, defaultPlan.queries[0].query);

  assert.deepEqual(pageErrors, []);
});
