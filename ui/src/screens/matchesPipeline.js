// The search pipeline, the filters and the CSV export of the matches screen.
// Plain functions: the screen hands in the api object and its state setters.
import { messageOf } from '../failure.js';

export const STRONG_MATCH = 55;
export const TRUSTED_ENOUGH = 50;

export const STATUS_PLANNING = 'Claude is translating your preferences into market-language queries…';
export const STATUS_FALLBACK = 'Too few strong matches — designing next-best alternatives…';
export const searchingStatus = (i, n, query) => `Searching (${i}/${n}): "${query}"`;
export const scoringStatus = (n) => `AI is scoring ${n} listings for fit and legitimacy…`;

export const isStrong = (job) => job.eval.match_score >= STRONG_MATCH && job.eval.trust_score >= TRUSTED_ENOUGH;

function stopsTheRun(message) {
  return message.includes('Missing key') || message.includes('quota');
}

function planList(reply, who) {
  const plans = reply !== null && typeof reply === 'object' ? reply.queries : undefined;
  if (!Array.isArray(plans) || plans.some((p) => p === null || typeof p !== 'object' || Array.isArray(p))) {
    throw new Error(`The ${who} reply did not contain a list of search queries.`);
  }
  return plans;
}

function jobView(job, evaluation, tier, rationaleByQuery) {
  const view = {
    id: job.id,
    title: job.title,
    company: job.company,
    location: job.location,
    via: job.via,
    posted: job.posted,
    salary_raw: job.salary_raw ?? null,
    description: job.description,
    apply_link: job.apply_link,
    source_query: job.source_query,
    eval: evaluation,
    tier,
  };
  if (tier === 'fallback') view.rationale = rationaleByQuery.get(job.source_query);
  return view;
}

// One wave: search each plan in order, drop repeated ids, score once, keep the scored listings.
// A failed search is skipped, unless it stops the run; when every search of the wave fails,
// the first failure ends the run (a bad key or an exhausted account is not "no matches").
export async function searchAndEvaluate(ctx, plans, tier, rationaleByQuery) {
  const { api, profile, prefs, ui } = ctx;
  const collected = [];
  let firstFailure = null;
  let failures = 0;
  for (let i = 0; i < plans.length; i += 1) {
    const plan = plans[i];
    ui.setStatus(searchingStatus(i + 1, plans.length, plan.query));
    try {
      const jobs = await api.searchJobs(plan.query, plan.location, plan.query);
      if (Array.isArray(jobs)) collected.push(...jobs);
    } catch (failure) {
      if (stopsTheRun(messageOf(failure))) throw failure;
      if (failures === 0) firstFailure = failure;
      failures += 1;
    }
  }
  if (plans.length > 0 && failures === plans.length) throw firstFailure;

  const seen = new Set();
  const unique = collected.filter((job) => !seen.has(job.id) && seen.add(job.id));
  if (unique.length === 0) return [];

  ui.setStage('evaluating');
  ui.setStatus(scoringStatus(unique.length));
  const evaluations = await api.evaluateJobs(profile, prefs, unique);
  if (!Array.isArray(evaluations)) throw new Error('The evaluation reply was not a list.');

  const byId = new Map();
  for (const evaluation of evaluations) {
    if (evaluation && seen.has(evaluation.job_id)) byId.set(evaluation.job_id, evaluation);
  }
  return unique
    .filter((job) => byId.has(job.id))
    .map((job) => jobView(job, byId.get(job.id), tier, rationaleByQuery));
}

// One whole run. `ui` holds the screen's setters; `now` gives the time of the summary.
export async function runSearchPipeline(ctx) {
  const { api, userId, profile, prefs, minResults, ui, now = () => new Date() } = ctx;
  ui.setError('');
  ui.setResults([]);
  ui.setDiagnosis('');
  ui.setStage('planning');
  ui.setStatus(STATUS_PLANNING);
  try {
    const plan = await api.buildQueries(profile, prefs);
    const primaryPlans = planList(plan, 'planner');
    ui.setInterpretation(plan.interpretation ?? null);
    ui.setStage('searching');

    const primary = await searchAndEvaluate(ctx, primaryPlans, 'primary', new Map());
    const strongCount = primary.filter(isStrong).length;
    const merged = [...primary];

    if (strongCount < minResults) {
      ui.setStage('fallback');
      ui.setStatus(STATUS_FALLBACK);
      const fallbackReply = await api.fallbackPlan(profile, prefs, plan.queries, strongCount);
      const fallbackPlans = planList(fallbackReply, 'fall-back');
      ui.setDiagnosis(typeof fallbackReply.diagnosis === 'string' ? fallbackReply.diagnosis : '');
      const rationaleByQuery = new Map(fallbackPlans.map((p) => [p.query, p.rationale]));
      ui.setStage('searching');
      const fallback = await searchAndEvaluate(ctx, fallbackPlans, 'fallback', rationaleByQuery);
      const primaryIds = new Set(primary.map((job) => job.id));
      merged.push(...fallback.filter((job) => !primaryIds.has(job.id)));
    }

    merged.sort((a, b) => b.eval.match_score - a.eval.match_score);
    ui.setResults(merged);
    ui.setStage('done');

    const summary = { when: now().toISOString(), queries: primaryPlans.map((p) => p.query), found: merged.length };
    await api.recordSearch(userId, JSON.stringify(summary));
  } catch (failure) {
    ui.setError(messageOf(failure));
    ui.setStage('error');
  }
}

export const RUNNING_STAGES = ['planning', 'searching', 'evaluating', 'fallback'];

// The filtered, sorted view of the results; never calls a command.
export function shownMatches(results, { minMatch, locationFilter, sort, showFlagged }) {
  const needle = locationFilter.toLowerCase();
  const kept = results.filter(
    (job) =>
      job.eval.match_score >= minMatch &&
      (showFlagged || job.eval.trust_score >= TRUSTED_ENOUGH) &&
      (needle === '' || String(job.location ?? '').toLowerCase().includes(needle)),
  );
  const byKey = {
    score: (a, b) => b.eval.match_score - a.eval.match_score,
    date: (a, b) => (a.posted || 'zz').localeCompare(b.posted || 'zz'),
    salary: (a, b) => Number(Boolean(b.salary_raw)) - Number(Boolean(a.salary_raw)),
  };
  return kept.sort(byKey[sort] ?? byKey.score);
}

export const CSV_HEADER = 'Match %,Trust %,Title,Company,Location,Salary,Posted,Via,Apply Link,Why it matches';

// A spreadsheet runs a cell starting with one of these as a formula (OWASP "CSV injection").
const FORMULA_START = /^[=+\-@\t\r]/;

export function csvCell(value) {
  let text = value === null || value === undefined ? '' : String(value);
  if (FORMULA_START.test(text)) text = `'${text}`;
  return `"${text.replace(/"/g, '""')}"`;
}

export function matchesCsv(list) {
  const lines = [CSV_HEADER];
  for (const job of list) {
    const bullets = Array.isArray(job.eval.why_bullets) ? job.eval.why_bullets.join(' • ') : '';
    const cells = [
      job.title,
      job.company,
      job.location,
      job.salary_raw !== null && job.salary_raw !== undefined ? job.salary_raw : job.eval.salary_estimate,
      job.posted,
      job.via,
      job.apply_link,
      bullets,
    ].map(csvCell);
    lines.push([job.eval.match_score, job.eval.trust_score, ...cells].join(','));
  }
  return lines.join('\n');
}

export const csvFileName = (date) => `razide-dudador-matches-${date.toISOString().slice(0, 10)}.csv`;

export function exportMatchesCsv(list, now = new Date()) {
  const blob = new Blob([matchesCsv(list)], { type: 'text/csv' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = csvFileName(now);
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}

export async function saveMatch(api, userId, job) {
  await api.saveJob(userId, job.id, JSON.stringify(job));
}

export async function markApplied(api, userId, job) {
  await api.saveJob(userId, job.id, JSON.stringify(job));
  const rows = await api.listSavedJobs(userId);
  const row = rows.find((r) => r.job_hash === job.id);
  if (row) await api.setJobStatus(row.id, 'applied');
}
