// Home screen: setup checklist, stat tiles, saved jobs and recent searches.
import { memo, useCallback, useEffect, useState } from 'react';
import { api } from '../api.js';
import JobCard from '../widgets/JobCard.jsx';
import GrowingList from '../widgets/GrowingList.jsx';
import { bestMatch, parseSearches, searchLine, setupItems, visibleSavedJobs } from './dashboardLogic.js';

const noop = () => {};
// About the height of one saved-job card with the gap below it, for the space of those not yet shown.
const SAVED_CARD_HEIGHT_PX = 256;

// One saved job; unchanged rows are not drawn again when the list grows.
const SavedRow = memo(function SavedRow({ row, onMarkApplied }) {
  return (
    <div className="relative">
      {row.status === 'applied' && <span className="chip applied-badge">Applied ✓</span>}
      <JobCard job={row.job} saved onSave={noop} onApplied={() => onMarkApplied(row.id)} />
    </div>
  );
});

export default function DashboardScreen({ session, go, hasProfile, hasKeys }) {
  const [saved, setSaved] = useState([]);
  const [searches, setSearches] = useState([]);

  const load = useCallback(async () => {
    try {
      setSaved(visibleSavedJobs(await api.listSavedJobs(session.id)));
      setSearches(parseSearches(await api.recentSearches(session.id, 5)));
    } catch {
      // A failed load leaves the lists as they were.
    }
  }, [session.id]);

  useEffect(() => {
    load();
  }, [load]);

  const markApplied = useCallback(
    async (rowId) => {
      try {
        await api.setJobStatus(rowId, 'applied');
        await load();
      } catch {
        // The list stays as it was.
      }
    },
    [load],
  );

  const items = setupItems(hasKeys, hasProfile);
  const unfinished = items.filter((item) => !item.done);
  const appliedCount = saved.filter((row) => row.status === 'applied').length;

  return (
    <main className="mx-auto max-w-4xl space-y-6 px-6 py-8">
      <div>
        <h1 className="text-3xl font-bold">Jobs ready for you</h1>
        <p className="mt-1 text-sm text-muted">Saved matches and your latest activity, {session.username}.</p>
      </div>

      {unfinished.length > 0 && (
        <section className="card border-cobalt">
          <h2 className="text-lg font-semibold">
            Finish setup ({items.length - unfinished.length}/2 done)
          </h2>
          <div className="mt-3 space-y-2">
            {unfinished.map((item) => (
              <button key={item.screen} type="button" className="btn-ghost w-full justify-between" onClick={() => go(item.screen)}>
                <span>{item.text}</span> <span aria-hidden="true">→</span>
              </button>
            ))}
          </div>
        </section>
      )}

      {saved.length > 0 && (
        <div className="flex gap-4">
          <div className="card stat-tile">
            <div className="font-mono text-3xl font-bold text-cobalt">{saved.length}</div>
            <div className="text-sm text-muted">Saved jobs</div>
          </div>
          <div className="card stat-tile">
            <div className="font-mono text-3xl font-bold text-moss">{appliedCount}</div>
            <div className="text-sm text-muted">Applied</div>
          </div>
          <div className="card stat-tile">
            <div className="font-mono text-3xl font-bold">
              {bestMatch(saved)}
              <span className="text-lg">%</span>
            </div>
            <div className="text-sm text-muted">Best match</div>
          </div>
        </div>
      )}

      <div className="flex flex-wrap gap-3">
        <button type="button" className="btn-primary" disabled={!hasProfile} onClick={() => go('results')}>
          Find matching jobs
        </button>
        <button type="button" className="btn-ghost" onClick={() => go('preferences')}>
          Edit preferences
        </button>
      </div>

      {saved.length > 0 && (
        <section>
          <h2 className="mb-3 text-xl font-semibold">Saved ({saved.length})</h2>
          <GrowingList
            className="space-y-4"
            items={saved}
            itemHeightPx={SAVED_CARD_HEIGHT_PX}
            renderItem={(row) => <SavedRow key={row.id} row={row} onMarkApplied={markApplied} />}
          />
        </section>
      )}

      {searches.length > 0 && (
        <section>
          <h2 className="mb-2 text-xl font-semibold">Recent searches</h2>
          <ul className="space-y-1 font-mono text-sm text-muted">
            {searches.map((search, i) => (
              <li key={i}>{searchLine(search)}</li>
            ))}
          </ul>
        </section>
      )}

      {saved.length === 0 && searches.length === 0 && unfinished.length === 0 && (
        <div className="card text-center text-muted">You're all set. Run your first search to see matches here.</div>
      )}
    </main>
  );
}
