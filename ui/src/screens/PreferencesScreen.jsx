// Where to work, what salary, and what roles.
import { useState } from 'react';
import { api } from '../api.js';
import {
  DEFAULT_PREFS,
  LOCATION_REGIONS,
  REMOTE_OPTIONS,
  SALARY_MAX_DEFAULT,
  SALARY_MIN_DEFAULT,
  cityLabel,
  moveMaxSlider,
  moveMinSlider,
  regionCount,
  regionLabel,
  stateCount,
  stateLabel,
  suggestLocations,
  thousands,
  toggleLocation,
  typedSalary,
} from './preferencesLogic.js';

const FLASH_MS = 1500;
const SLIDER = { min: 30000, max: 400000, step: 5000 };

function Chip({ on, onClick, children, className = '' }) {
  return (
    <button type="button" className={`chip${on ? ' chip-on' : ''} ${className}`} aria-pressed={on} onClick={onClick}>
      {children}
    </button>
  );
}

export default function PreferencesScreen({ session, prefs: initialPrefs, onSaved, go }) {
  // A stored document missing a key (or holding no list of locations) still edits safely.
  const [prefs, setPrefs] = useState(() => {
    const merged = { ...DEFAULT_PREFS, ...initialPrefs };
    return Array.isArray(merged.locations) ? merged : { ...merged, locations: [] };
  });
  const [openRegion, setOpenRegion] = useState(null);
  const [openState, setOpenState] = useState(null);
  const [query, setQuery] = useState('');
  const [flash, setFlash] = useState(false);

  const locations = prefs.locations;
  const selected = (label) => locations.includes(label);
  const toggle = (label) => setPrefs((p) => ({ ...p, locations: toggleLocation(p.locations, label) }));
  const suggestions = suggestLocations(query);

  function clickRegion(name) {
    setOpenRegion((current) => (current === name ? null : name));
    setOpenState(null);
  }

  async function submitPreferences(thenSearch) {
    try {
      await api.savePrefs(session.id, prefs);
    } catch {
      return;
    }
    onSaved(prefs);
    setFlash(true);
    setTimeout(() => setFlash(false), FLASH_MS);
    if (thenSearch) go('results');
  }

  const shownMin = prefs.salaryMin ?? SALARY_MIN_DEFAULT;
  const shownMax = prefs.salaryMax ?? SALARY_MAX_DEFAULT;
  const freeformLength = [...String(prefs.freeform ?? '')].length;

  return (
    <main className="mx-auto max-w-4xl space-y-6 px-6 py-8">
      <h1 className="text-3xl font-bold">What are you looking for?</h1>

      <section className="card space-y-4">
        <div>
          <h2 className="text-lg font-semibold">Location</h2>
          <p className="mt-1 text-sm text-muted">
            Pick remote options, whole regions, entire states, or specific cities — mix freely. Regions and states are
            automatically expanded into their strongest job markets when searching.
          </p>
        </div>

        <div className="flex flex-wrap gap-2">
          {REMOTE_OPTIONS.map((label) => (
            <Chip key={label} on={selected(label)} onClick={() => toggle(label)}>
              {label}
            </Chip>
          ))}
        </div>

        <input
          className="field"
          aria-label="Quick search locations"
          placeholder="Quick search — try 'Raleigh', 'NC', or 'Southeast'…"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        {suggestions.length > 0 && (
          <div className="pop-in flex flex-wrap gap-2" data-testid="suggestions">
            {suggestions.map((label) => (
              <Chip key={label} on={selected(label)} onClick={() => toggle(label)}>
                {label}
              </Chip>
            ))}
          </div>
        )}

        <div className="divide-y overflow-hidden rounded-lg border">
          {LOCATION_REGIONS.map((region) => {
            const isOpen = openRegion === region.name;
            const count = regionCount(locations, region);
            const whole = selected(regionLabel(region));
            return (
              <div key={region.name}>
                <div className="row" onClick={() => clickRegion(region.name)}>
                  <button type="button" className="row-btn" aria-expanded={isOpen}>
                    <span className={`disclosure${isOpen ? ' disclosure-open' : ''}`} aria-hidden="true">
                      ▸
                    </span>
                    <span className="font-medium">{region.name}</span>
                    {count > 0 && <span className="chip chip-on font-mono">{count} selected</span>}
                  </button>
                  <Chip
                    className="mr-3 flex-none"
                    on={whole}
                    onClick={(e) => {
                      e.stopPropagation();
                      toggle(regionLabel(region));
                    }}
                  >
                    {whole ? 'Whole region ✓' : 'Select whole region'}
                  </Chip>
                </div>
                {isOpen && (
                  <div className="pop-in space-y-2 bg-tint p-3">
                    {region.states.map((st) => {
                      const stateOpen = openState === st.name;
                      const cities = stateCount(locations, st);
                      const statewide = selected(stateLabel(st));
                      return (
                        <div key={st.name} className="rounded-lg border bg-surface">
                          <div className="row" onClick={() => setOpenState(stateOpen ? null : st.name)}>
                            <button type="button" className="row-btn" aria-expanded={stateOpen}>
                              <span className={`disclosure${stateOpen ? ' disclosure-open' : ''}`} aria-hidden="true">
                                ▸
                              </span>
                              <span className="text-sm">
                                {st.name} <span className="font-mono text-xs text-fainter">{st.abbr}</span>
                              </span>
                              {cities > 0 && <span className="font-mono text-xs text-cobalt">{cities} cities</span>}
                            </button>
                            <Chip
                              className="mr-3 flex-none"
                              on={statewide}
                              onClick={(e) => {
                                e.stopPropagation();
                                toggle(stateLabel(st));
                              }}
                            >
                              {statewide ? 'Statewide ✓' : 'Statewide'}
                            </Chip>
                          </div>
                          {stateOpen && (
                            <div className="pop-in flex flex-wrap gap-2 px-3 pb-2">
                              {st.cities.map((city) => (
                                <Chip key={city} on={selected(cityLabel(city, st))} onClick={() => toggle(cityLabel(city, st))}>
                                  {city}
                                </Chip>
                              ))}
                            </div>
                          )}
                        </div>
                      );
                    })}
                  </div>
                )}
              </div>
            );
          })}
        </div>

        {locations.length > 0 && (
          <div>
            <span className="label">Selected ({locations.length}) — click to remove</span>
            <div className="flex flex-wrap gap-2">
              {locations.map((label) => (
                <Chip key={label} on onClick={() => toggle(label)}>
                  {label} ✕
                </Chip>
              ))}
            </div>
          </div>
        )}
      </section>

      <section className="card space-y-4">
        <div className="flex items-center justify-between gap-4">
          <h2 className="text-lg font-semibold">Salary (USD, annual)</h2>
          <label className="flex items-center gap-2 text-sm">
            <input
              type="checkbox"
              checked={prefs.anySalary}
              onChange={(e) => setPrefs((p) => ({ ...p, anySalary: e.target.checked }))}
            />
            Any salary
          </label>
        </div>
        {!prefs.anySalary && (
          <div className="space-y-4">
            <p className="font-mono text-xl font-bold" data-testid="salary-range">
              {`$${thousands(shownMin)}k`} <span className="font-sans text-sm font-normal text-muted">to</span>{' '}
              {`$${thousands(shownMax)}k`}
            </p>
            <div className="grid gap-4 md:grid-cols-2">
              <label className="block">
                <span className="label">Minimum — drag</span>
                <input
                  type="range"
                  {...SLIDER}
                  value={shownMin}
                  onChange={(e) => setPrefs((p) => moveMinSlider(p, Number(e.target.value)))}
                />
              </label>
              <label className="block">
                <span className="label">Maximum — drag</span>
                <input
                  type="range"
                  {...SLIDER}
                  value={shownMax}
                  onChange={(e) => setPrefs((p) => moveMaxSlider(p, Number(e.target.value)))}
                />
              </label>
            </div>
            <div className="flex items-end gap-3">
              <label className="block flex-1">
                <span className="label">Or type minimum</span>
                <input
                  className="field font-mono"
                  type="number"
                  min="0"
                  step="5000"
                  placeholder="120000"
                  value={prefs.salaryMin ?? ''}
                  onChange={(e) => setPrefs((p) => ({ ...p, salaryMin: typedSalary(e.target.value) }))}
                />
              </label>
              <span className="pb-2 text-muted">—</span>
              <label className="block flex-1">
                <span className="label">Or type maximum</span>
                <input
                  className="field font-mono"
                  type="number"
                  min="0"
                  step="5000"
                  placeholder="200000"
                  value={prefs.salaryMax ?? ''}
                  onChange={(e) => setPrefs((p) => ({ ...p, salaryMax: typedSalary(e.target.value) }))}
                />
              </label>
            </div>
          </div>
        )}
      </section>

      <section className="card space-y-3">
        <div>
          <h2 className="text-lg font-semibold">Describe the roles you want</h2>
          <p className="mt-1 text-sm text-muted">
            Plain English — the app translates it into market language. Mention seniority, industries, company stage,
            must-haves, deal-breakers.
          </p>
        </div>
        <textarea
          className="field leading-relaxed"
          rows={5}
          aria-label="Describe the roles you want"
          placeholder="e.g. Senior AI Engineer focused on LLMs and agents, preferably at Series B+ startups, strong preference for remote, impact-driven work…"
          value={prefs.freeform ?? ''}
          onChange={(e) => setPrefs((p) => ({ ...p, freeform: e.target.value }))}
        />
        <p className="text-right font-mono text-xs text-faint">{freeformLength} chars</p>
      </section>

      <div className="flex flex-wrap items-center gap-3">
        <button
          type="button"
          className="btn-primary"
          disabled={locations.length === 0}
          onClick={() => submitPreferences(true)}
        >
          Save &amp; find matching jobs
        </button>
        <button type="button" className="btn-ghost" onClick={() => submitPreferences(false)}>
          Save only
        </button>
        {flash && <span className="pop-in text-sm font-semibold text-moss">Saved ✓</span>}
        {locations.length === 0 && (
          <span className="text-xs text-amber">Select at least one location to search</span>
        )}
      </div>
    </main>
  );
}
