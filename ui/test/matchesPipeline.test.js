import { describe, expect, it } from 'vitest';
import {
  CSV_HEADER,
  STATUS_FALLBACK,
  STATUS_PLANNING,
  csvCell,
  csvFileName,
  markApplied,
  matchesCsv,
  runSearchPipeline,
  saveMatch,
  searchAndEvaluate,
  shownMatches,
} from '../src/screens/matchesPipeline.js';
import { evaluation, fakeApi, job, recorder } from './fakeApi.js';

const profile = { name: 'Ada' };
const prefs = { locations: ['Remote'], salaryMin: null, salaryMax: null, anySalary: true, freeform: '' };
const plan = (query, extra = {}) => ({ query, location: null, rationale: `why ${query}`, tier: 'primary', ...extra });
const fixedNow = () => new Date('2026-03-02T09:05:07.123Z');

// Primary wave: the query "p1" finds a, b; "p2" finds b (again), c. Scores from `scores`.
function primaryScript({ scores, fallbackJobs = [], fallbackScores = {}, extra = {} }) {
  const primaryJobs = { p1: ['a', 'b'], p2: ['b', 'c'] };
  return {
    buildQueries: () => ({ interpretation: { notes: 'n', target_titles: ['T'], must_have: [] }, queries: [plan('p1'), plan('p2')] }),
    searchJobs: (query) => {
      if (primaryJobs[query]) return primaryJobs[query].map((id) => job(id, { source_query: query }));
      return fallbackJobs.filter(([q]) => q === query).map(([q, id]) => job(id, { source_query: q }));
    },
    evaluateJobs: (_p, _r, jobs) => jobs.map((j) => evaluation(j.id, scores[j.id] ?? fallbackScores[j.id] ?? 0)),
    fallbackPlan: () => ({
      diagnosis: 'Thin market.',
      queries: [plan('f1', { tier: 'fallback', rationale: 'Adjacent title' }), plan('f2', { tier: 'fallback', rationale: 'Wider' })],
    }),
    ...extra,
  };
}

async function run(script, minResults) {
  const fake = fakeApi(script);
  const rec = recorder();
  await runSearchPipeline({ api: fake.api, userId: 7, profile, prefs, minResults, ui: rec.ui, now: fixedNow });
  return { ...fake, ...rec };
}

describe('runSearchPipeline', () => {
  it('runs no fall-back wave when strong matches equal the minimum', async () => {
    const r = await run(primaryScript({ scores: { a: 90, b: 55, c: 54 } }), 2);
    expect(r.callsOf('fallbackPlan')).toHaveLength(0);
    expect(r.stages()).toEqual(['planning', 'searching', 'evaluating', 'done']);
    expect(r.state.results.map((j) => j.id)).toEqual(['a', 'b', 'c']);
    expect(r.state.error).toBe('');
  });

  it('runs the fall-back wave when strong matches are one below the minimum', async () => {
    const r = await run(
      primaryScript({
        scores: { a: 90, b: 55, c: 54 },
        fallbackJobs: [
          ['f1', 'b'],
          ['f1', 'd'],
          ['f2', 'e'],
          ['f2', 'd'],
        ],
        fallbackScores: { d: 70, e: 90 },
      }),
      3,
    );
    const [fbArgs] = r.callsOf('fallbackPlan');
    expect(fbArgs[2]).toEqual([plan('p1'), plan('p2')]);
    expect(fbArgs[3]).toBe(2);
    expect(r.stages()).toEqual(['planning', 'searching', 'evaluating', 'fallback', 'searching', 'evaluating', 'done']);
    expect(r.state.diagnosis).toBe('Thin market.');
    // b came back in the fall-back wave: the primary view stays; stable sort by score.
    const results = r.state.results;
    expect(results.map((j) => [j.id, j.tier, j.eval.match_score])).toEqual([
      ['a', 'primary', 90],
      ['e', 'fallback', 90],
      ['d', 'fallback', 70],
      ['b', 'primary', 55],
      ['c', 'primary', 54],
    ]);
    expect(results.find((j) => j.id === 'd').rationale).toBe('Adjacent title');
    expect(results.find((j) => j.id === 'e').rationale).toBe('Wider');
    expect('rationale' in results.find((j) => j.id === 'b')).toBe(false);
    // The fall-back wave evaluated its own unique listings, b included.
    expect(r.callsOf('evaluateJobs')[1][2].map((j) => j.id)).toEqual(['b', 'd', 'e']);
  });

  it('evaluates a listing found by two queries once, with the first query as source', async () => {
    const r = await run(primaryScript({ scores: { a: 90, b: 90, c: 90 } }), 1);
    const [[, , jobs]] = r.callsOf('evaluateJobs');
    expect(jobs.map((j) => [j.id, j.source_query])).toEqual([
      ['a', 'p1'],
      ['b', 'p1'],
      ['c', 'p2'],
    ]);
  });

  it('sends each query with its location and the query as source, in order', async () => {
    const r = await run(
      primaryScript({
        scores: {},
        extra: { buildQueries: () => ({ queries: [plan('p1', { location: 'Raleigh, NC' }), { query: 'p2', rationale: 'r', tier: 'primary' }] }) },
      }),
      0,
    );
    expect(r.callsOf('searchJobs')).toEqual([
      ['p1', 'Raleigh, NC', 'p1'],
      ['p2', undefined, 'p2'],
    ]);
    expect(r.log.filter(([n]) => n === 'status').map(([, v]) => v)).toEqual([
      STATUS_PLANNING,
      'Searching (1/2): "p1"',
      'Searching (2/2): "p2"',
      'AI is scoring 3 listings for fit and legitimacy…',
    ]);
  });

  it('stops the run on a "Missing key" search failure', async () => {
    const message = "Missing key 'serpapi_api_key'. Add it in Settings.";
    const r = await run(
      primaryScript({ scores: {}, extra: { searchJobs: () => Promise.reject(message) } }),
      8,
    );
    expect(r.state.error).toBe(message);
    expect(r.state.stage).toBe('error');
    expect(r.callsOf('searchJobs')).toHaveLength(1);
    expect(r.callsOf('evaluateJobs')).toHaveLength(0);
    expect(r.callsOf('recordSearch')).toHaveLength(0);
  });

  it('stops the run on a quota failure', async () => {
    const r = await run(
      primaryScript({ scores: {}, extra: { searchJobs: () => Promise.reject('SerpApi: Your account has run out of searches quota.') } }),
      8,
    );
    expect(r.state.error).toBe('SerpApi: Your account has run out of searches quota.');
    expect(r.callsOf('searchJobs')).toHaveLength(1);
  });

  it('skips other search failures silently and goes on', async () => {
    const script = primaryScript({ scores: { b: 80, c: 80 } });
    const search = script.searchJobs;
    script.searchJobs = (q) => (q === 'p1' ? Promise.reject('Network error reaching SerpApi: timeout') : search(q));
    const r = await run(script, 1);
    expect(r.state.error).toBe('');
    expect(r.state.results.map((j) => j.id)).toEqual(['b', 'c']);
    expect(r.callsOf('searchJobs')).toHaveLength(2);
  });

  it('"Quota" in another letter case does not stop the run at once', async () => {
    const script = primaryScript({ scores: { c: 80 } });
    const search = script.searchJobs;
    script.searchJobs = (q) => (q === 'p1' ? Promise.reject('Quota exceeded') : search(q));
    const r = await run(script, 0);
    expect(r.state.stage).toBe('done');
    expect(r.callsOf('searchJobs')).toHaveLength(2);
  });

  it.each([
    ['a bad key', 'Invalid API key.'],
    ['an account out of searches', 'Your account has run out of searches.'],
  ])('ends the primary wave with the first message when every search fails on %s', async (_name, message) => {
    let n = 0;
    const r = await run(
      primaryScript({ scores: {}, extra: { searchJobs: () => Promise.reject(n++ === 0 ? message : 'second failure') } }),
      8,
    );
    expect(r.state.stage).toBe('error');
    expect(r.state.error).toBe(message);
    expect(r.callsOf('searchJobs')).toHaveLength(2);
    expect(r.callsOf('evaluateJobs')).toHaveLength(0);
    expect(r.callsOf('fallbackPlan')).toHaveLength(0);
    expect(r.callsOf('recordSearch')).toHaveLength(0);
  });

  it('ends the run when every search of the fall-back wave fails, after a primary wave that found listings', async () => {
    const script = primaryScript({ scores: { a: 30, b: 30, c: 30 } });
    const search = script.searchJobs;
    script.searchJobs = (q) => (q.startsWith('f') ? Promise.reject(`Invalid API key. (${q})`) : search(q));
    const r = await run(script, 8);
    expect(r.state.stage).toBe('error');
    expect(r.state.error).toBe('Invalid API key. (f1)');
    expect(r.callsOf('searchJobs').map(([q]) => q)).toEqual(['p1', 'p2', 'f1', 'f2']);
    expect(r.callsOf('recordSearch')).toHaveLength(0);
  });


  it('records the summary as compact JSON with when, queries and found', async () => {
    const r = await run(primaryScript({ scores: { a: 90, b: 90, c: 90 } }), 1);
    expect(r.callsOf('recordSearch')).toEqual([
      [7, '{"when":"2026-03-02T09:05:07.123Z","queries":["p1","p2"],"found":3}'],
    ]);
  });

  it('keeps the later of two evaluations with one id, ignores unknown ids, drops unevaluated listings', async () => {
    const r = await run(
      primaryScript({
        scores: {},
        extra: {
          evaluateJobs: () => [evaluation('a', 10), evaluation('zz', 99), evaluation('a', 80), evaluation('c', 60)],
        },
      }),
      0,
    );
    expect(r.state.results.map((j) => [j.id, j.eval.match_score])).toEqual([
      ['a', 80],
      ['c', 60],
    ]);
    expect(JSON.parse(r.callsOf('recordSearch')[0][1]).found).toBe(2);
  });

  it('with an empty plan makes no search or evaluation and goes to the fall-back wave', async () => {
    const r = await run(primaryScript({ scores: {}, extra: { buildQueries: () => ({ queries: [] }), fallbackPlan: () => ({ diagnosis: 'd', queries: [] }) } }), 8);
    expect(r.callsOf('searchJobs')).toHaveLength(0);
    expect(r.callsOf('fallbackPlan')[0].slice(2)).toEqual([[], 0]);
    expect(r.stages()).toEqual(['planning', 'searching', 'fallback', 'searching', 'done']);
    expect(r.log.filter(([n]) => n === 'status').map(([, v]) => v)).toEqual([STATUS_PLANNING, STATUS_FALLBACK]);
  });

  it('ends in error with the message of a failing command and shows no listings', async () => {
    const r = await run(primaryScript({ scores: {}, extra: { evaluateJobs: () => Promise.reject('Bad evaluation shape from model: x') } }), 8);
    expect(r.state.error).toBe('Bad evaluation shape from model: x');
    expect(r.state.stage).toBe('error');
    expect(r.state.results).toEqual([]);
  });

  it('ends in error when the plan has no list of queries', async () => {
    const r = await run(primaryScript({ scores: {}, extra: { buildQueries: () => ({ queries: 'nope' }) } }), 8);
    expect(r.state.stage).toBe('error');
    expect(r.state.error).not.toBe('');
    expect(r.callsOf('searchJobs')).toHaveLength(0);
  });

  it('keeps the results on screen when record_search fails', async () => {
    const r = await run(primaryScript({ scores: { a: 90, b: 90, c: 90 }, extra: { recordSearch: () => Promise.reject('database is locked') } }), 1);
    expect(r.state.stage).toBe('error');
    expect(r.state.error).toBe('database is locked');
    expect(r.state.results).toHaveLength(3);
  });

  it('clears error, results and diagnosis at the start, keeping the interpretation', async () => {
    const r = await run(primaryScript({ scores: {} }), 0);
    expect(r.log.slice(0, 3)).toEqual([
      ['error', ''],
      ['results', []],
      ['diagnosis', ''],
    ]);
    expect(r.log.findIndex(([n]) => n === 'interpretation')).toBeGreaterThan(3);
  });
});

describe('searchAndEvaluate', () => {
  it('returns views with the Job fields in order, then eval and tier', async () => {
    const fake = fakeApi({ searchJobs: () => [job('a')], evaluateJobs: () => [evaluation('a', 70)] });
    const rec = recorder();
    const [view] = await searchAndEvaluate({ api: fake.api, profile, prefs, ui: rec.ui }, [plan('q')], 'primary', new Map());
    expect(Object.keys(view)).toEqual([
      'id', 'title', 'company', 'location', 'via', 'posted', 'salary_raw', 'description', 'apply_link', 'source_query', 'eval', 'tier',
    ]);
  });
});

const view = (id, matchScore, trustScore, extra = {}) => ({ ...job(id), eval: evaluation(id, matchScore, trustScore), tier: 'primary', ...extra });

describe('shownMatches', () => {
  const base = { minMatch: 0, locationFilter: '', sort: 'score', showFlagged: false };
  const results = [
    view('a', 90, 90, { location: 'Raleigh, NC', posted: '2 days ago', salary_raw: null }),
    view('b', 60, 40, { location: 'Remote', posted: '10 days ago', salary_raw: '$1' }),
    view('c', 60, 80, { location: 'Durham, NC', posted: '', salary_raw: '' }),
    view('d', 40, 80, { location: 'Remote - US', posted: '1 day ago', salary_raw: '$120k' }),
  ];
  const ids = (list) => list.map((j) => j.id);

  it('hides flagged listings unless asked', () => {
    expect(ids(shownMatches(results, base))).toEqual(['a', 'c', 'd']);
    expect(ids(shownMatches(results, { ...base, showFlagged: true }))).toEqual(['a', 'b', 'c', 'd']);
  });
  it('keeps scores at or above the minimum', () => {
    expect(ids(shownMatches(results, { ...base, minMatch: 60 }))).toEqual(['a', 'c']);
  });
  it('filters by location case-insensitively, untrimmed', () => {
    expect(ids(shownMatches(results, { ...base, locationFilter: 'nc' }))).toEqual(['a', 'c']);
    expect(ids(shownMatches(results, { ...base, locationFilter: ' ' }))).toEqual(['a', 'c', 'd']);
    expect(ids(shownMatches(results, { ...base, locationFilter: 'REMOTE' }))).toEqual(['d']);
  });
  it('sorts by posted phrase as text, empty last', () => {
    expect(ids(shownMatches(results, { ...base, sort: 'date', showFlagged: true }))).toEqual(['d', 'b', 'a', 'c']);
  });
  it('sorts listings with a salary text first, stably', () => {
    expect(ids(shownMatches(results, { ...base, sort: 'salary', showFlagged: true }))).toEqual(['b', 'd', 'a', 'c']);
  });
  it('does not change the results list', () => {
    const copy = [...results];
    shownMatches(results, { ...base, sort: 'date' });
    expect(results).toEqual(copy);
  });
});

describe('CSV export', () => {
  it('writes header, bare scores, quoted cells with doubled quotes, LF only, no final LF', () => {
    const list = [
      view('a', 91, 88, {
        title: 'Senior "AI" Engineer',
        company: 'Acme, Inc.',
        location: 'Raleigh, NC',
        salary_raw: null,
        posted: '2 days ago',
        via: 'via LinkedIn',
        apply_link: 'https://acme.example/apply',
        eval: { ...evaluation('a', 91, 88), salary_estimate: '$150k–$180k', why_bullets: ['Python', 'LLMs'] },
      }),
      view('b', 40, 30, { title: 'Line\nbreak', salary_raw: '$90k', eval: { ...evaluation('b', 40, 30), why_bullets: [] } }),
    ];
    expect(matchesCsv(list)).toBe(
      [
        CSV_HEADER,
        '91,88,"Senior ""AI"" Engineer","Acme, Inc.","Raleigh, NC","$150k–$180k","2 days ago","via LinkedIn","https://acme.example/apply","Python • LLMs"',
        '40,30,"Line\nbreak","Company b","Remote","$90k","1 day ago","via Board","https://jobs.example/b",""',
      ].join('\n'),
    );
  });
  it('gives an empty salary cell when neither salary is known', () => {
    expect(matchesCsv([view('a', 1, 2)]).split('\n')[1]).toContain(',"Remote","","1 day ago",');
  });
  it('neutralises cells a spreadsheet would run as a formula', () => {
    for (const lead of ['=', '+', '-', '@', '\t', '\r']) {
      expect(csvCell(`${lead}HYPERLINK("x")`)).toBe(`"'${lead}HYPERLINK(""x"")"`);
    }
    expect(csvCell('Engineer = builder')).toBe('"Engineer = builder"');
    expect(csvCell(null)).toBe('""');
  });
  it('names the file after the UTC date', () => {
    expect(csvFileName(new Date('2026-01-05T23:59:59.000Z'))).toBe('razide-dudador-matches-2026-01-05.csv');
    expect(csvFileName(new Date('2026-01-05T20:30:00-05:00'))).toBe('razide-dudador-matches-2026-01-06.csv');
  });
});

describe('saveMatch and markApplied', () => {
  it('saves the view as compact JSON under its id', async () => {
    const fake = fakeApi();
    const v = view('a', 70, 90);
    await saveMatch(fake.api, 3, v);
    expect(fake.callsOf('saveJob')).toEqual([[3, 'a', JSON.stringify(v)]]);
  });
  it('marks the first row with the job id applied', async () => {
    const fake = fakeApi({ listSavedJobs: [{ id: 11, job_hash: 'x' }, { id: 12, job_hash: 'a' }, { id: 13, job_hash: 'a' }] });
    await markApplied(fake.api, 3, view('a', 70, 90));
    expect(fake.calls.map(([m]) => m)).toEqual(['saveJob', 'listSavedJobs', 'setJobStatus']);
    expect(fake.callsOf('setJobStatus')).toEqual([[12, 'applied']]);
  });
  it('stops after a failing save', async () => {
    const fake = fakeApi({ saveJob: () => Promise.reject('locked') });
    await expect(markApplied(fake.api, 3, view('a', 70, 90))).rejects.toBe('locked');
    expect(fake.callsOf('listSavedJobs')).toHaveLength(0);
  });
});
