import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import ScoreRing, { scoreColor } from '../src/widgets/ScoreRing.jsx';
import TrustChip from '../src/widgets/TrustChip.jsx';
import JobCard, { salaryText } from '../src/widgets/JobCard.jsx';
import { evaluation, job } from './fakeApi.js';

afterEach(cleanup);

const view = (extra = {}, evalExtra = {}) => ({
  ...job('a'),
  eval: evaluation('a', 72, 90, evalExtra),
  tier: 'primary',
  ...extra,
});

describe('ScoreRing', () => {
  it('changes colour exactly at 80, 60 and 40', () => {
    expect([80, 79, 60, 59, 40, 39].map(scoreColor)).toEqual([
      '#1E9E6A', '#3556E8', '#3556E8', '#C7791B', '#C7791B', '#C23934',
    ]);
  });
  it('draws an arc proportional to the score', () => {
    const { container } = render(<ScoreRing score={0} />);
    const arc = container.querySelectorAll('circle')[1];
    const circumference = 2 * Math.PI * 24;
    expect(Number(arc.getAttribute('stroke-dasharray'))).toBeCloseTo(circumference);
    expect(Number(arc.getAttribute('stroke-dashoffset'))).toBeCloseTo(circumference);
    cleanup();
    const full = render(<ScoreRing score={100} size={40} />).container.querySelectorAll('circle')[1];
    expect(Number(full.getAttribute('r'))).toBe(16);
    expect(Number(full.getAttribute('stroke-dashoffset'))).toBeCloseTo(0);
    expect(screen.getByTitle('Match score 100/100').textContent).toBe('100');
  });
});

describe('TrustChip', () => {
  it('reads Trusted, Caution or Possible scam by score', () => {
    render(<TrustChip score={75} flags={['x']} />);
    expect(screen.getByText('Trusted 75%').getAttribute('title')).toBeNull();
    cleanup();
    render(<TrustChip score={74} flags={['a', 'b']} />);
    expect(screen.getByText('Caution 74%').getAttribute('title')).toBe('a; b');
    cleanup();
    render(<TrustChip score={49} flags={['c']} />);
    expect(screen.getByText('⚠ Possible scam 49%').getAttribute('title')).toBe('c');
  });
});

describe('JobCard', () => {
  const handlers = () => ({ onSave: vi.fn(), onApplied: vi.fn() });

  it('chooses the salary text', () => {
    expect(salaryText(view({ salary_raw: '' }))).toBe('');
    expect(salaryText(view({ salary_raw: '$1' }))).toBe('$1');
    expect(salaryText(view({}, { salary_estimate: '$100k–$120k' }))).toBe('$100k–$120k (AI estimate)');
    expect(salaryText(view({}, { salary_estimate: '' }))).toBe('Salary not listed');
  });

  it('renders listing text as text, never as markup', () => {
    const evil = '<img src=x onerror="window.__pwned=1"><b>bold</b>';
    const { container } = render(
      <JobCard job={view({ title: evil, description: evil, rationale: evil, tier: 'fallback' }, { why_bullets: [evil] })} saved={false} {...handlers()} />,
    );
    fireEvent.click(screen.getByText('▸ Show job description'));
    expect(container.querySelector('img')).toBeNull();
    expect(container.querySelector('b')).toBeNull();
    expect(screen.getAllByText(evil).length).toBe(4);
  });

  it('makes only http and https apply links live', () => {
    for (const [link, live] of [
      ['https://ok.example/a', true],
      ['http://ok.example/a', true],
      ['javascript:alert(1)', false],
      ['  JavaScript:alert(1)', false],
      ['java\tscript:alert(1)', false],
      ['data:text/html,<script>alert(1)</script>', false],
      ['/relative', false],
    ]) {
      render(<JobCard job={view({ apply_link: link })} saved={false} {...handlers()} />);
      const apply = screen.getByText('Apply ↗');
      if (live) {
        expect(apply.tagName).toBe('A');
        expect(apply.getAttribute('href')).toBe(link);
        expect(apply.getAttribute('target')).toBe('_blank');
        expect(apply.getAttribute('rel')).toContain('noreferrer');
      } else {
        expect(apply.tagName).toBe('BUTTON');
        expect(apply.disabled).toBe(true);
      }
      cleanup();
    }
  });

  it('dims a card below trust 50 and not at 50', () => {
    const low = render(<JobCard job={view({}, { trust_score: 49 })} saved={false} {...handlers()} />);
    expect(low.container.querySelector('article').className).toContain('job-flagged');
    cleanup();
    const ok = render(<JobCard job={view({}, { trust_score: 50 })} saved={false} {...handlers()} />);
    expect(ok.container.querySelector('article').className).not.toContain('job-flagged');
  });

  it('shows the first 4000 characters of a long description and toggles its state', () => {
    const long = 'x'.repeat(4000) + 'y'.repeat(6000);
    render(<JobCard job={view({ description: long })} saved={false} {...handlers()} />);
    const toggle = screen.getByText('▸ Show job description');
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(toggle);
    expect(screen.getByText('▾ Hide job description').getAttribute('aria-expanded')).toBe('true');
    expect(screen.getByText('x'.repeat(4000)).textContent).toHaveLength(4000);
  });

  it('has no toggle for an empty description and no flags line without flags', () => {
    render(<JobCard job={view({ description: '' })} saved={false} {...handlers()} />);
    expect(screen.queryByText(/job description/)).toBeNull();
    expect(screen.queryByText(/Flags:/)).toBeNull();
  });

  it('writes the meta line with its fall-backs and the flags line', () => {
    const { container } = render(
      <JobCard job={view({ location: '', posted: '', via: 'via X' }, { trust_flags: ['Gmail contact', 'Pay to apply'] })} saved={false} {...handlers()} />,
    );
    expect(container.querySelector('p.text-xs').textContent).toBe('Location unlisted · recently posted · via X · Salary not listed');
    expect(screen.getByText('Flags: Gmail contact; Pay to apply')).toBeTruthy();
  });

  it('save is disabled once saved; mark applied always calls back with the job', () => {
    const h = handlers();
    const j = view();
    render(<JobCard job={j} saved {...h} />);
    expect(screen.getByText('Saved ✓').disabled).toBe(true);
    fireEvent.click(screen.getByText('Mark applied'));
    expect(h.onApplied).toHaveBeenCalledWith(j);
    cleanup();
    render(<JobCard job={j} saved={false} {...h} />);
    fireEvent.click(screen.getByText('Save'));
    expect(h.onSave).toHaveBeenCalledWith(j);
  });
});
