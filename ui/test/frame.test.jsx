import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import App from '../src/App.jsx';
import PreferencesScreen from '../src/screens/PreferencesScreen.jsx';
import MatchesScreen from '../src/screens/MatchesScreen.jsx';
import { api, invokeCommand } from '../src/api.js';
import { DEFAULT_PREFS } from '../src/screens/preferencesLogic.js';
import { evaluation, job } from './fakeApi.js';
import { installBridge, signInAs } from './testSupport.js';

beforeEach(() => {
  window.matchMedia = () => ({ matches: false });
});
afterEach(() => {
  cleanup();
  delete window.__RAZIDE__;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('api', () => {
  it('sends the command keys exactly, JSON texts where the Part says so, and parses stored documents', async () => {
    const calls = installBridge({
      get_profile: () => '{"name":"Ada"}',
      get_preferences: () => '',
      save_profile: () => null,
      recent_searches: () => [],
      ai_fallback_plan: () => ({}),
      career_chat: () => ({}),
    });
    expect(await api.getProfile(4)).toEqual({ name: 'Ada' });
    expect(await api.getPrefs(4)).toBeNull();
    await api.saveProfile(4, { name: 'Ada' });
    await api.recentSearches(4);
    await api.fallbackPlan({ a: 1 }, DEFAULT_PREFS, [], 0);
    await api.careerChat([{ role: 'user', content: 'hi', provider: 'x' }], null, DEFAULT_PREFS, 's', null);
    expect(calls).toEqual([
      ['get_profile', { userId: 4 }],
      ['get_preferences', { userId: 4 }],
      ['save_profile', { userId: 4, dataJson: '{"name":"Ada"}' }],
      ['recent_searches', { userId: 4, limit: 5 }],
      ['ai_fallback_plan', { profileJson: '{"a":1}', prefsJson: JSON.stringify(DEFAULT_PREFS), tried: [], found: 0 }],
      [
        'career_chat',
        {
          messages: [{ role: 'user', content: 'hi' }],
          profileJson: 'null',
          prefsJson: JSON.stringify(DEFAULT_PREFS),
          savedJobsSummary: 's',
          preferred: null,
        },
      ],
    ]);
  });

  it('has the 29 methods and sends an empty object when a method passes no arguments', async () => {
    expect(Object.keys(api)).toHaveLength(29);
    const calls = installBridge({ list_users: () => [] });
    await api.listUsers();
    expect(calls).toEqual([['list_users', {}]]);
  });

  it('rejects with the command message unchanged', async () => {
    installBridge({});
    await expect(invokeCommand('nope')).rejects.toBe('command nope not found');
  });
});

function backend(overrides = {}) {
  return {
    list_users: () => ['ada'],
    login_user: ({ username }) => ({ id: 1, username }),
    register_user: ({ username }) =>
      username.trim().length < 2 ? Promise.reject('Username must be at least 2 characters.') : { id: 2, username: username.trim() },
    get_profile: () => null,
    get_preferences: () => null,
    secret_status: () => ({ anthropic_api_key: false, google_api_key: false, openai_api_key: false, serpapi_api_key: false, xai_api_key: false }),
    get_ai_settings: () => ({ claude_model: 'm', min_results: '8', ollama_model: 'l', ollama_url: 'u', provider: 'claude' }),
    list_saved_jobs: () => [],
    recent_searches: () => [],
    ...overrides,
  };
}

describe('App', () => {
  it('signs in with the fixed call order and shows the setup checklist', async () => {
    const calls = installBridge(backend());
    render(<App />);
    fireEvent.click(await screen.findByText('ada'));
    fireEvent.change(screen.getByLabelText('Password'), { target: { value: 'secret-pw' } });
    fireEvent.click(screen.getByText('Sign in'));
    expect(await screen.findByText('Finish setup (0/2 done)')).toBeTruthy();
    expect(calls.map(([c]) => c).slice(0, 6)).toEqual([
      'list_users',
      'login_user',
      'get_profile',
      'get_preferences',
      'secret_status',
      'get_ai_settings',
    ]);
    expect(screen.getByText('Saved matches and your latest activity, ada.')).toBeTruthy();
    expect(screen.getByText('Find matching jobs').disabled).toBe(true);
    expect(screen.getByText("Add your Anthropic + SerpApi keys")).toBeTruthy();
  });

  it('shows the core message of a failed registration and keeps the fields', async () => {
    installBridge(backend({ list_users: () => [] }));
    render(<App />);
    fireEvent.click(screen.getByText('New here? Create a local account'));
    fireEvent.change(screen.getByLabelText('Username'), { target: { value: 'a' } });
    fireEvent.change(screen.getByLabelText('Password'), { target: { value: 'longenough' } });
    fireEvent.click(screen.getByText('Create account'));
    expect((await screen.findByRole('alert')).textContent).toBe('Username must be at least 2 characters.');
    expect(screen.getByLabelText('Username').value).toBe('a');
    expect(screen.queryByText('Accounts on this device')).toBeNull();
  });

  it('with an Ollama engine the SerpApi key alone completes the keys item; a profile completes the other', async () => {
    installBridge(
      backend({
        get_profile: () => '{"name":"Ada"}',
        secret_status: () => ({ anthropic_api_key: false, serpapi_api_key: true }),
        get_ai_settings: () => ({ min_results: '8', provider: 'ollama' }),
        recent_searches: () => ['{"when":"2026-01-05T23:59:59.000Z","queries":["a"],"found":2}'],
      }),
    );
    render(<App />);
    fireEvent.change(screen.getByLabelText('Username'), { target: { value: 'ada' } });
    fireEvent.change(screen.getByLabelText('Password'), { target: { value: 'pw' } });
    fireEvent.keyDown(screen.getByLabelText('Password'), { key: 'Enter' });
    expect(await screen.findByText('· 2026-01-05 23:59 — 1 queries, 2 matches')).toBeTruthy();
    expect(screen.queryByText(/Finish setup/)).toBeNull();
    expect(screen.getByText('Find matching jobs').disabled).toBe(false);
  });

  it('Switch account returns to sign-in; the next sign-in ends on the dashboard', async () => {
    installBridge(backend());
    render(<App />);
    signInAs('ada');
    await screen.findByText('Jobs ready for you');
    fireEvent.click(screen.getByText('Settings'));
    fireEvent.click(screen.getByText('Switch account'));
    expect(screen.getByText('Sign in')).toBeTruthy();
    signInAs('bob');
    expect(await screen.findByText('Saved matches and your latest activity, bob.')).toBeTruthy();
  });

  it('shows the no-profile card on Matches and toggles dark mode on the root element', async () => {
    installBridge(backend());
    render(<App />);
    signInAs('ada');
    await screen.findByText('Jobs ready for you');
    fireEvent.click(screen.getByText('Matches'));
    expect(screen.getByText('Import your resume first so matching has something to match against.')).toBeTruthy();
    const toggle = screen.getByLabelText('Toggle dark mode');
    expect(toggle.textContent).toBe('☾');
    fireEvent.click(toggle);
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    expect(toggle.textContent).toBe('☀');
    fireEvent.click(toggle);
    expect(document.documentElement.classList.contains('dark')).toBe(false);
  });

  it('marks a saved job applied on the dashboard, with tiles and the applied badge', async () => {
    let status = 'saved';
    const saved = { ...job('a'), eval: evaluation('a', 83, 90), tier: 'primary' };
    const calls = installBridge(
      backend({
        list_saved_jobs: () => [
          { id: 9, job_hash: 'a', job_json: JSON.stringify(saved), status, saved_at: 't' },
          { id: 8, job_hash: 'h', job_json: JSON.stringify({ ...saved, id: 'h' }), status: 'hidden', saved_at: 't' },
        ],
        set_job_status: (args) => {
          status = args.status;
          return null;
        },
      }),
    );
    render(<App />);
    signInAs('ada');
    expect(await screen.findByText('Saved (1)')).toBeTruthy();
    expect(screen.getByText('Best match').previousSibling.textContent).toBe('83%');
    fireEvent.click(screen.getByText('Mark applied'));
    expect(await screen.findByText('Applied ✓')).toBeTruthy();
    expect(screen.getByText('Applied').previousSibling.textContent).toBe('1');
    expect(calls.find(([c]) => c === 'set_job_status')[1]).toEqual({ id: 9, status: 'applied' });
  });
});

describe('PreferencesScreen', () => {
  it('saves, flashes for 1500 ms and goes to results when asked', async () => {
    const calls = installBridge({ save_preferences: () => null });
    const onSaved = vi.fn();
    const go = vi.fn();
    render(<PreferencesScreen session={{ id: 5, username: 'ada' }} prefs={DEFAULT_PREFS} onSaved={onSaved} go={go} />);
    fireEvent.change(screen.getByLabelText('Quick search locations'), { target: { value: 'raleigh' } });
    fireEvent.click(screen.getByText('Raleigh, NC'));
    vi.useFakeTimers();
    await act(async () => {
      fireEvent.click(screen.getByText('Save & find matching jobs'));
    });
    const expected = { ...DEFAULT_PREFS, locations: ['Remote', 'Raleigh, NC'] };
    expect(calls).toEqual([['save_preferences', { userId: 5, prefsJson: JSON.stringify(expected) }]]);
    expect(onSaved).toHaveBeenCalledWith(expected);
    expect(go).toHaveBeenCalledWith('results');
    expect(screen.getByText('Saved ✓')).toBeTruthy();
    act(() => vi.advanceTimersByTime(1500));
    expect(screen.queryByText('Saved ✓')).toBeNull();
  });

  it('disables search without locations and counts selections in the list', () => {
    installBridge({});
    render(<PreferencesScreen session={{ id: 5 }} prefs={DEFAULT_PREFS} onSaved={() => {}} go={() => {}} />);
    fireEvent.click(screen.getByText('Remote ✕'));
    expect(screen.getByText('Save & find matching jobs').disabled).toBe(true);
    expect(screen.getByText('Select at least one location to search')).toBeTruthy();
    fireEvent.click(screen.getByText('Southeast'));
    fireEvent.click(screen.getAllByText('Select whole region')[1]);
    fireEvent.click(screen.getByText('North Carolina'));
    fireEvent.click(screen.getByText('Raleigh'));
    expect(screen.getByText('2 selected')).toBeTruthy();
    expect(screen.getByText('1 cities')).toBeTruthy();
    expect(screen.getByText('Southeast').closest('button').getAttribute('aria-expanded')).toBe('true');
  });

  it('shows salary defaults while both are null and keeps them null', () => {
    installBridge({});
    render(<PreferencesScreen session={{ id: 5 }} prefs={{ ...DEFAULT_PREFS, anySalary: false }} onSaved={() => {}} go={() => {}} />);
    expect(screen.getByTestId('salary-range').textContent).toBe('$60k to $200k');
    expect(screen.getByPlaceholderText('120000').value).toBe('');
    fireEvent.change(screen.getByPlaceholderText('120000'), { target: { value: '62500' } });
    expect(screen.getByTestId('salary-range').textContent).toBe('$63k to $200k');
  });
});

describe('MatchesScreen', () => {
  it('starts exactly one run per showing under strict mode and shows the matches', async () => {
    const calls = installBridge({
      list_saved_jobs: () => [{ id: 1, job_hash: 'b', job_json: '{}', status: 'hidden', saved_at: 't' }],
      ai_build_queries: () => ({ interpretation: { notes: 'Senior IC', target_titles: ['A', 'B'], must_have: [] }, queries: [{ query: 'q', location: null, rationale: 'r', tier: 'primary' }] }),
      search_jobs: () => [job('a'), job('b'), job('c', { location: 'Austin, TX' })],
      ai_evaluate_jobs: () => [evaluation('a', 90), evaluation('b', 70), evaluation('c', 60, 30)],
      record_search: () => null,
    });
    render(
      <StrictMode>
        <MatchesScreen session={{ id: 1 }} profile={{ name: 'Ada' }} prefs={DEFAULT_PREFS} minResults={1} />
      </StrictMode>,
    );
    expect(await screen.findByText('2 shown / 3 found')).toBeTruthy();
    expect(calls.filter(([c]) => c === 'ai_build_queries')).toHaveLength(1);
    expect(screen.getByText('Targeting: A · B — must-haves: —')).toBeTruthy();
    expect(screen.getByText('Saved ✓')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Show flagged listings'));
    expect(screen.getByText('3 shown / 3 found')).toBeTruthy();
    fireEvent.change(screen.getByLabelText(/Location contains/), { target: { value: 'zzz' } });
    expect(screen.getByText('0 shown / 3 found')).toBeTruthy();
    expect(screen.getByText('Export CSV').disabled).toBe(true);
  });

  it('shows the error card with Try again, which starts a new run', async () => {
    let attempt = 0;
    installBridge({
      list_saved_jobs: () => [],
      ai_build_queries: () => (attempt++ === 0 ? Promise.reject("Missing key 'anthropic_api_key'. Add it in Settings.") : { queries: [] }),
      ai_fallback_plan: () => ({ diagnosis: 'Nothing posted.', queries: [] }),
      record_search: () => null,
    });
    render(<MatchesScreen session={{ id: 1 }} profile={{}} prefs={DEFAULT_PREFS} minResults={8} />);
    expect((await screen.findByRole('alert')).textContent).toContain("Missing key 'anthropic_api_key'. Add it in Settings.");
    fireEvent.click(screen.getByText('Try again'));
    expect(await screen.findByText('Nothing posted.')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
    await waitFor(() => expect(screen.getByText('↻ Refresh matches').disabled).toBe(false));
  });
});

describe('MatchesScreen with a long list', () => {
  it('puts every card on screen with the results, without waiting for frames', async () => {
    const many = Array.from({ length: 100 }, (_, i) => job(`j${i}`));
    installBridge({
      list_saved_jobs: () => [],
      ai_build_queries: () => ({ queries: [{ query: 'q', location: null, rationale: 'r', tier: 'primary' }] }),
      search_jobs: () => many,
      ai_evaluate_jobs: () => many.map((j, i) => evaluation(j.id, 100 - i)),
      record_search: () => null,
    });
    // No frame ever runs: the list must not depend on one.
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation(() => 0);
    const { container } = render(<MatchesScreen session={{ id: 1 }} profile={{}} prefs={DEFAULT_PREFS} minResults={1} />);
    await screen.findByText('100 shown / 100 found');
    expect(container.querySelectorAll('article')).toHaveLength(100);
    expect([...container.querySelectorAll('article h3')].map((h) => h.textContent).slice(98)).toEqual(['Role j98', 'Role j99']);
    fireEvent.change(screen.getByLabelText(/Min match/), { target: { value: '5' } });
    expect(container.querySelectorAll('article')).toHaveLength(96);
  });
});

describe('sign-in and dashboard failures', () => {
  it('a failed follow-up read keeps the account signed in on the screen it had', async () => {
    let prefsFail = false;
    const calls = installBridge(
      backend({
        get_preferences: () => (prefsFail ? Promise.reject('poisoned lock: another task failed inside') : null),
        get_chat_providers: () => [],
      }),
    );
    render(<App />);
    await signInAs('ada');
    await screen.findByText('Jobs ready for you');
    fireEvent.click(screen.getByText('Preferences'));
    fireEvent.click(screen.getByText('Switch account'));
    prefsFail = true;
    await signInAs('bob');
    // Signed in (the header names bob), still on Preferences, no message of its own.
    expect(await screen.findByText('What are you looking for?')).toBeTruthy();
    expect(screen.getByText('bob')).toBeTruthy();
    expect(screen.queryByText('Jobs ready for you')).toBeNull();
    expect(screen.queryByText(/poisoned lock/)).toBeNull();
    // The settings reads after the failing one never went out.
    expect(calls.filter(([c]) => c === 'secret_status')).toHaveLength(1);
  });

  it('Enter submits with an empty field and shows the core message; a chip fills only the user name', async () => {
    installBridge(
      backend({
        list_users: () => ['ada', 'grace'],
        login_user: ({ username, password }) =>
          password === '' ? Promise.reject('Invalid username or password.') : { id: 1, username },
      }),
    );
    render(<App />);
    fireEvent.click(await screen.findByText('grace'));
    expect(screen.getByLabelText('Username').value).toBe('grace');
    expect(screen.getByText('grace').className).toContain('chip-on');
    expect(screen.getByText('ada').className).not.toContain('chip-on');
    expect(screen.getByText('Sign in').disabled).toBe(true);
    fireEvent.keyDown(screen.getByLabelText('Password'), { key: 'Enter' });
    expect((await screen.findByRole('alert')).textContent).toBe('Invalid username or password.');
    // Switching the mode clears the message and keeps the fields.
    fireEvent.click(screen.getByText('New here? Create a local account'));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.queryByText('Accounts on this device')).toBeNull();
    expect(screen.getByLabelText('Username').value).toBe('grace');
  });

  it('a failing saved-jobs load skips the recent searches and shows no message', async () => {
    const calls = installBridge(backend({ list_saved_jobs: () => Promise.reject('database is locked') }));
    render(<App />);
    await signInAs('ada');
    await screen.findByText('Jobs ready for you');
    await act(async () => {});
    expect(calls.some(([c]) => c === 'list_saved_jobs')).toBe(true);
    expect(calls.some(([c]) => c === 'recent_searches')).toBe(false);
    expect(screen.queryByText(/database is locked/)).toBeNull();
  });
});

describe('switching account while the sign-in reads run', () => {
  it('the late reads of the account left behind fill in nothing for the next one', async () => {
    let releaseFirst;
    installBridge(
      backend({
        get_profile: ({ userId }) =>
          userId === 1
            ? new Promise((resolve) => {
                releaseFirst = () => resolve('{"name":"First"}');
              })
            : Promise.reject('database is locked'),
        login_user: ({ username }) => ({ id: username === 'ada' ? 1 : 2, username }),
      }),
    );
    render(<App />);
    signInAs('ada');
    fireEvent.click(await screen.findByText('Switch account'));
    await act(async () => releaseFirst());
    expect(screen.getByText('Sign in')).toBeTruthy();
    // The second account's own profile read fails: it must not inherit the first one's profile.
    signInAs('bob');
    expect(await screen.findByText('Import your resume or LinkedIn profile')).toBeTruthy();
    expect(screen.getByText('Find matching jobs').disabled).toBe(true);
  });
});
