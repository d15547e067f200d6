// A scripted stand-in for the api object: records every call, answers from the script.
export function fakeApi(script = {}) {
  const calls = [];
  const api = new Proxy(
    {},
    {
      get(_, method) {
        return (...args) => {
          calls.push([method, ...args]);
          const answer = script[method];
          if (typeof answer === 'function') return Promise.resolve().then(() => answer(...args));
          return Promise.resolve(answer === undefined ? null : answer);
        };
      },
    },
  );
  return { api, calls, callsOf: (m) => calls.filter(([name]) => name === m).map(([, ...args]) => args) };
}

export function job(id, extra = {}) {
  return {
    id,
    title: `Role ${id}`,
    company: `Company ${id}`,
    location: 'Remote',
    via: 'via Board',
    posted: '1 day ago',
    salary_raw: null,
    description: `About ${id}`,
    apply_link: `https://jobs.example/${id}`,
    source_query: 'q',
    ...extra,
  };
}

export function evaluation(jobId, matchScore, trustScore = 90, extra = {}) {
  return {
    job_id: jobId,
    match_score: matchScore,
    match_reasoning: 'Fits.',
    why_bullets: ['One', 'Two'],
    salary_estimate: null,
    trust_score: trustScore,
    trust_flags: [],
    ...extra,
  };
}

export function recorder() {
  const log = [];
  const state = {};
  const setter = (name) => (value) => {
    state[name] = value;
    log.push([name, value]);
  };
  const ui = {
    setStage: setter('stage'),
    setStatus: setter('status'),
    setInterpretation: setter('interpretation'),
    setDiagnosis: setter('diagnosis'),
    setResults: setter('results'),
    setError: setter('error'),
  };
  return { ui, log, state, stages: () => log.filter(([n]) => n === 'stage').map(([, v]) => v) };
}
