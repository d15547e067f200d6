// Pure parts of the dashboard.

export function visibleSavedJobs(rows) {
  return rows
    .filter((row) => row.status !== 'hidden')
    .map((row) => ({ id: row.id, status: row.status, job: JSON.parse(row.job_json) }));
}

export const parseSearches = (texts) => texts.map((text) => JSON.parse(text));

export function bestMatch(saved) {
  return saved.reduce((best, { job }) => Math.max(best, job?.eval?.match_score ?? 0), 0);
}

// "· 2026-03-02 09:05 — 3 queries, 14 matches": the stored UTC time to the minute.
export function searchLine(search) {
  const when = String(search?.when ?? '').slice(0, 16).replace('T', ' ');
  const queries = Array.isArray(search?.queries) ? search.queries.length : 0;
  const found = search?.found ?? 0;
  return `· ${when} — ${queries} queries, ${found} matches`;
}

export function setupItems(hasKeys, hasProfile) {
  return [
    { done: hasKeys, text: 'Add your Anthropic + SerpApi keys', screen: 'settings' },
    { done: hasProfile, text: 'Import your resume or LinkedIn profile', screen: 'profile' },
  ];
}
