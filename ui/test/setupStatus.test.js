import { describe, expect, it } from 'vitest';
import { parseMinResults, pipelineKeysFromStatus, pipelineKeysWithEngine } from '../src/setupStatus.js';
import { bestMatch, searchLine, visibleSavedJobs } from '../src/screens/dashboardLogic.js';

describe('min_results rule', () => {
  it('takes the leading integer, else 8; 0 gives 8, negatives stay', () => {
    expect(parseMinResults('12')).toBe(12);
    expect(parseMinResults('12abc')).toBe(12);
    expect(parseMinResults('abc')).toBe(8);
    expect(parseMinResults('')).toBe(8);
    expect(parseMinResults('0')).toBe(8);
    expect(parseMinResults('-3')).toBe(-3);
    expect(parseMinResults(undefined)).toBe(8);
  });
});

describe('pipeline keys', () => {
  const status = (anthropic, serpapi) => ({ anthropic_api_key: anthropic, serpapi_api_key: serpapi });
  it('needs both keys for Claude', () => {
    expect(pipelineKeysFromStatus(status(true, true))).toBe(true);
    expect(pipelineKeysFromStatus(status(true, false))).toBe(false);
    expect(pipelineKeysWithEngine(status(false, true), { provider: 'claude' })).toBe(false);
  });
  it('needs only SerpApi for Ollama', () => {
    expect(pipelineKeysWithEngine(status(false, true), { provider: 'ollama' })).toBe(true);
    expect(pipelineKeysWithEngine(status(true, false), { provider: 'ollama' })).toBe(false);
  });
});

describe('dashboard lists', () => {
  it('leaves hidden rows out and parses the rest', () => {
    const rows = [
      { id: 3, job_hash: 'c', job_json: '{"id":"c"}', status: 'applied', saved_at: 'x' },
      { id: 2, job_hash: 'b', job_json: '{"id":"b"}', status: 'hidden', saved_at: 'x' },
      { id: 1, job_hash: 'a', job_json: '{"id":"a"}', status: 'saved', saved_at: 'x' },
    ];
    expect(visibleSavedJobs(rows)).toEqual([
      { id: 3, status: 'applied', job: { id: 'c' } },
      { id: 1, status: 'saved', job: { id: 'a' } },
    ]);
  });
  it('best match is the highest score, a job without evaluation counting 0', () => {
    expect(bestMatch([{ job: { eval: { match_score: 40 } } }, { job: {} }, { job: { eval: { match_score: 77 } } }])).toBe(77);
    expect(bestMatch([{ job: {} }])).toBe(0);
  });
  it('writes a recent search line in stored UTC to the minute', () => {
    expect(searchLine({ when: '2026-03-02T09:05:00.000Z', queries: ['a', 'b', 'c'], found: 14 })).toBe(
      '· 2026-03-02 09:05 — 3 queries, 14 matches',
    );
    expect(searchLine({ when: '2026-01-05T23:59:59.000Z' })).toBe('· 2026-01-05 23:59 — 0 queries, 0 matches');
  });
});
