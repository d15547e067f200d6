// An in-memory stand-in for the core, installed in the page as window.__RAZIDE__, for the
// screenshot script and the render benchmark (no devbridge, no network). The browser flows
// themselves (*.test.js) always use the real devbridge.

// Returns the init-script text. `listings` is how many scored listings a search run yields;
// `delayMs` holds every answer back that long (to see the progress card).
export function inPageBackendScript({ listings = 12, seed = {}, delayMs = 0 } = {}) {
  return `(${installBackend.toString()})(${JSON.stringify({ listings, seed, delayMs })});`;
}

function installBackend({ listings, seed, delayMs }) {
  const titles = [
    'Senior Automation Engineer',
    'Staff Platform Engineer',
    'Technical Project Manager, AI Platforms',
    'Workflow Automation Lead',
    'Machine Learning Engineer, LLM Tooling',
    'Solutions Architect',
  ];
  const companies = ['Northwind', 'Contoso', 'Fabrikam', 'Tailspin', 'Litware', 'Adventure Works'];
  const places = ['Remote', 'Raleigh, NC', 'Durham, NC', 'Remote - US', 'Austin, TX', ''];
  const posted = ['1 day ago', '3 days ago', '10 days ago', '2 days ago', '', '5 hours ago'];
  const hex = (n) => n.toString(16).padStart(16, '0');

  function makeJob(i, query) {
    return {
      id: hex(i + 1),
      title: titles[i % titles.length],
      company: companies[(i * 5) % companies.length],
      location: places[i % places.length],
      via: i % 2 ? 'via LinkedIn' : 'via Indeed',
      posted: posted[(i * 7) % posted.length],
      salary_raw: i % 3 === 0 ? '$150K–$185K a year' : null,
      description:
        'We are hiring an engineer to build reliable automation across our operations platform.\n\n' +
        'You will own workflow orchestration, integrate LLM tooling, and mentor a small team.',
      apply_link: `https://jobs.example/${i + 1}`,
      source_query: query,
    };
  }

  function makeEvaluation(job, i, tier) {
    const match = tier === 'fallback' ? 66 - (i % 4) * 3 : Math.max(20, 94 - ((i * 13) % 70));
    let trust = i % 7 === 6 ? 38 : i % 5 === 4 ? 64 : 92;
    if (seed.allTrusted) trust = 92;
    return {
      job_id: job.id,
      match_score: match,
      match_reasoning: 'Strong overlap with the automation and platform work in the profile.',
      why_bullets: [
        'Your four years of n8n and Python automation map to their orchestration stack',
        'Remote-first team matches your stated preference',
        'Senior scope without people management, as you asked',
      ],
      salary_estimate: job.salary_raw === null ? '$140,000–$170,000' : null,
      trust_score: trust,
      trust_flags: trust < 50 ? ['Generic Gmail contact', 'No interview stage'] : trust < 75 ? ['Recruiter agency, employer not named'] : [],
    };
  }

  const state = {
    users: seed.users ?? [],
    profile: seed.profile ?? null,
    prefs: seed.prefs ?? null,
    saved: seed.saved ?? [],
    searches: seed.searches ?? [],
    secrets: seed.secrets ?? {},
    wave: 0,
  };
  const timing = (window.__BENCH__ = { evaluatedAt: 0, savedListedAt: 0 });

  const commands = {
    list_users: () => state.users,
    login_user: ({ username }) => ({ id: 1, username: username.trim() }),
    register_user: ({ username }) => ({ id: 1, username: username.trim() }),
    get_profile: () => state.profile,
    get_preferences: () => state.prefs,
    save_preferences: ({ prefsJson }) => {
      state.prefs = prefsJson;
      return null;
    },
    save_profile: ({ dataJson }) => {
      state.profile = dataJson;
      return null;
    },
    secret_status: () => ({
      anthropic_api_key: Boolean(state.secrets.anthropic_api_key),
      google_api_key: false,
      openai_api_key: false,
      serpapi_api_key: Boolean(state.secrets.serpapi_api_key),
      xai_api_key: false,
    }),
    get_ai_settings: () => ({
      claude_model: 'claude-sonnet-4-6',
      min_results: String(seed.minResults ?? 8),
      ollama_model: 'llama3.1',
      ollama_url: 'http://localhost:11434',
      provider: 'claude',
    }),
    list_saved_jobs: () => {
      timing.savedListedAt = performance.now();
      return state.saved;
    },
    recent_searches: () => state.searches,
    save_job: ({ jobHash, jobJson }) => {
      const row = state.saved.find((r) => r.job_hash === jobHash);
      if (row) row.job_json = jobJson;
      else state.saved.unshift({ id: state.saved.length + 1, job_hash: jobHash, job_json: jobJson, status: 'saved', saved_at: '2026-03-02 09:05:00' });
      return null;
    },
    set_job_status: ({ id, status }) => {
      const row = state.saved.find((r) => r.id === id);
      if (row) row.status = status;
      return null;
    },
    record_search: ({ summaryJson }) => {
      state.searches.unshift(summaryJson);
      return null;
    },
    ai_build_queries: () => {
      state.wave = 0;
      return {
        interpretation: {
          target_titles: ['Automation Engineer', 'Platform Engineer', 'AI Solutions Architect'],
          seniority: 'senior',
          must_have: ['Python', 'workflow automation'],
          nice_to_have: [],
          industries_or_stage: [],
          notes: 'A senior automation engineer who wants remote or Triangle-area roles with LLM tooling.',
        },
        queries: [
          { query: 'senior automation engineer remote', location: null, rationale: 'Core title.', tier: 'primary' },
          { query: 'workflow automation engineer', location: 'Raleigh, North Carolina', rationale: 'Local.', tier: 'primary' },
        ],
      };
    },
    ai_fallback_plan: () => ({
      diagnosis: 'Few senior automation roles are posted this week; the exact title is the bottleneck.',
      strategies: ['adjacent titles'],
      queries: [{ query: 'platform engineer remote', location: null, rationale: 'Platform roles use most of your stack and pay within 10% of your target.', tier: 'fallback' }],
    }),
    search_jobs: ({ sourceQuery }) => {
      const fallback = sourceQuery === 'platform engineer remote';
      const count = fallback ? Math.min(3, listings) : listings;
      const offset = fallback ? 10000 : 0;
      return Array.from({ length: count }, (_, i) => makeJob(i + offset, sourceQuery));
    },
    ai_evaluate_jobs: ({ jobs }) => {
      const tier = jobs[0] && Number.parseInt(jobs[0].id, 16) > 10000 ? 'fallback' : 'primary';
      const result = jobs.map((job, i) => makeEvaluation(job, i, tier));
      timing.evaluatedAt = performance.now();
      return result;
    },
    get_chat_providers: () => [
      { id: 'anthropic', model: 'claude-sonnet-4-6', enabled: true, verified: false },
      { id: 'xai', model: 'grok-4', enabled: false, verified: false },
      { id: 'google', model: 'gemini-2.5-flash', enabled: false, verified: false },
      { id: 'openai', model: 'gpt-4o-mini', enabled: false, verified: false },
      { id: 'ollama', model: 'llama3.1', enabled: false, verified: false },
    ],
    list_chat_messages: () => [],
  };

  window.__RAZIDE__ = {
    invoke(cmd, args) {
      const handler = commands[cmd];
      if (!handler) return Promise.reject(`command ${cmd} not found`);
      return new Promise((resolve) => setTimeout(resolve, delayMs)).then(() => handler(args ?? {}));
    },
  };
}
