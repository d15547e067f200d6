// "Find matching jobs": runs the search pipeline on every showing, then filters, saves and exports.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { api } from '../api.js';
import JobCard from '../widgets/JobCard.jsx';
import {
  RUNNING_STAGES,
  exportMatchesCsv,
  markApplied,
  runSearchPipeline,
  saveMatch,
  shownMatches,
} from './matchesPipeline.js';

const STEPS = [
  ['planning', 'Plan queries'],
  ['searching', 'Search boards'],
  ['evaluating', 'AI scoring'],
  ['fallback', 'Alternatives'],
];

const textOf = (value) => (typeof value === 'string' ? value : '');
const textListOf = (value) => (Array.isArray(value) ? value.filter((v) => typeof v === 'string') : []);

function Interpretation({ interpretation }) {
  const mustHave = textListOf(interpretation.must_have);
  return (
    <section className="card space-y-1" data-testid="interpretation">
      <p className="text-sm">
        <strong>How I read your goal:</strong> {textOf(interpretation.notes)}
      </p>
      <p className="text-xs text-faint">
        Targeting: {textListOf(interpretation.target_titles).join(' · ')} — must-haves:{' '}
        {mustHave.length > 0 ? mustHave.join(', ') : '—'}
      </p>
    </section>
  );
}

function Progress({ stage, status }) {
  const current = STEPS.findIndex(([key]) => key === stage);
  return (
    <section className="card space-y-3" data-testid="progress">
      <ol className="flex flex-wrap items-center gap-2">
        {STEPS.map(([key, label], i) => {
          let look = 'step-pending';
          if (i < current) look = 'step-done';
          if (i === current) look = 'step-active';
          return (
            <li key={key} className="flex items-center gap-2">
              {i > 0 && (
                <span className="text-fainter" aria-hidden="true">
                  →
                </span>
              )}
              <span className={`step-pill ${look}`} aria-current={i === current ? 'step' : undefined}>
                {i < current ? `✓ ${label}` : label}
              </span>
            </li>
          );
        })}
      </ol>
      <div className="flex items-center gap-3 text-sm">
        <span className="relative flex size-2 flex-none" aria-hidden="true">
          <span className="absolute inset-0 rounded-full bg-cobalt animate-ping" />
          <span className="relative size-2 rounded-full bg-cobalt" />
        </span>
        <span role="status">{status}</span>
      </div>
    </section>
  );
}

export default function MatchesScreen({ session, profile, prefs, minResults }) {
  const [stage, setStage] = useState('idle');
  const [status, setStatus] = useState('');
  const [interpretation, setInterpretation] = useState(null);
  const [diagnosis, setDiagnosis] = useState('');
  const [results, setResults] = useState([]);
  const [error, setError] = useState('');
  const [savedIds, setSavedIds] = useState(() => new Set());
  const [showFlagged, setShowFlagged] = useState(false);
  const [minMatch, setMinMatch] = useState(0);
  const [locationFilter, setLocationFilter] = useState('');
  const [sort, setSort] = useState('score');
  const runStarted = useRef(false);
  const addSavedId = (id) => setSavedIds((ids) => new Set(ids).add(id));

  const running = RUNNING_STAGES.includes(stage);

  function startRun() {
    runSearchPipeline({
      api,
      userId: session.id,
      profile,
      prefs,
      minResults,
      ui: { setStage, setStatus, setInterpretation, setDiagnosis, setResults, setError },
    });
  }

  useEffect(() => {
    api.listSavedJobs(session.id).then(
      (rows) => setSavedIds(new Set(rows.map((row) => row.job_hash))),
      () => {},
    );
    if (!runStarted.current) {
      runStarted.current = true;
      startRun();
    }
    // One run per showing: the mount step alone starts it.
  }, []);

  const shown = useMemo(
    () => shownMatches(results, { minMatch, locationFilter, sort, showFlagged }),
    [results, minMatch, locationFilter, sort, showFlagged],
  );

  // Stable across renders, so a filter change re-renders only the cards that changed.
  const onSave = useCallback(
    (job) =>
      saveMatch(api, session.id, job).then(
        () => addSavedId(job.id),
        () => {},
      ),
    [session.id],
  );
  const onApplied = useCallback(
    (job) =>
      markApplied(api, session.id, job).then(
        () => addSavedId(job.id),
        () => {},
      ),
    [session.id],
  );

  return (
    <main className="mx-auto max-w-4xl space-y-5 px-6 py-8">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-3xl font-bold">Your matches</h1>
        <div className="flex gap-2">
          <button type="button" className="btn-ghost" disabled={running} onClick={startRun}>
            ↻ Refresh matches
          </button>
          <button type="button" className="btn-ghost" disabled={shown.length === 0} onClick={() => exportMatchesCsv(shown)}>
            Export CSV
          </button>
        </div>
      </div>

      {interpretation && <Interpretation interpretation={interpretation} />}

      {running && <Progress stage={stage} status={status} />}

      {error && (
        <section className="card border-brick-faint flex flex-wrap items-center justify-between gap-3" role="alert">
          <p className="text-sm text-brick">{error}</p>
          <button type="button" className="btn-ghost" onClick={startRun}>
            Try again
          </button>
        </section>
      )}

      {diagnosis && (
        <section className="card border-amber space-y-1" data-testid="diagnosis">
          <p className="text-sm">
            <strong>Why results were thin:</strong> {diagnosis}
          </p>
          <p className="text-xs text-fainter">
            Listings tagged "Next-best alternative" below broaden one constraint at a time — each explains its
            trade-off.
          </p>
        </section>
      )}

      {results.length > 0 && (
        <section className="card flex flex-wrap items-end gap-5" aria-label="Filters">
          <label className="block w-48">
            <span className="label">
              Min match: <span className="font-mono">{minMatch}</span>
            </span>
            <input
              className="range-field"
              type="range"
              min="0"
              max="95"
              step="5"
              value={minMatch}
              onChange={(e) => setMinMatch(Number(e.target.value))}
            />
          </label>
          <label className="block w-48">
            <span className="label">Location contains</span>
            <input className="field" value={locationFilter} onChange={(e) => setLocationFilter(e.target.value)} />
          </label>
          <label className="block">
            <span className="label">Sort</span>
            <select className="field" value={sort} onChange={(e) => setSort(e.target.value)}>
              <option value="score">Match score</option>
              <option value="date">Date posted</option>
              <option value="salary">Has salary</option>
            </select>
          </label>
          <label className="flex items-center gap-2 pb-2 text-sm">
            <input type="checkbox" checked={showFlagged} onChange={(e) => setShowFlagged(e.target.checked)} />
            Show flagged listings
          </label>
          <span className="ml-auto pb-2 font-mono text-xs" data-testid="match-count">
            {shown.length} shown / {results.length} found
          </span>
        </section>
      )}

      <div className="space-y-4">
        {shown.map((job) => (
          <JobCard key={job.id} job={job} saved={savedIds.has(job.id)} onSave={onSave} onApplied={onApplied} />
        ))}
      </div>
    </main>
  );
}
