// The job card shown on the dashboard and the matches screen.
// Every listing text comes from the web and is rendered as plain text.
import { memo, useId, useState } from 'react';
import ScoreRing from './ScoreRing.jsx';
import TrustChip from './TrustChip.jsx';
import { safeWebLink } from './safeLink.js';

export const DESCRIPTION_LIMIT = 4000;

export function salaryText(job) {
  if (job.salary_raw !== null && job.salary_raw !== undefined) return job.salary_raw;
  const estimate = job.eval?.salary_estimate;
  if (typeof estimate === 'string' && estimate !== '') return `${estimate} (AI estimate)`;
  return 'Salary not listed';
}

const textList = (value) => (Array.isArray(value) ? value : []);

function JobCard({ job, onSave, onApplied, saved }) {
  const [open, setOpen] = useState(false);
  const descriptionId = useId();
  const evaluation = job.eval ?? {};
  const matchScore = evaluation.match_score ?? 0;
  const trustScore = evaluation.trust_score ?? 0;
  const flags = textList(evaluation.trust_flags);
  const bullets = textList(evaluation.why_bullets).map(String);
  const applyHref = safeWebLink(job.apply_link);
  const description = typeof job.description === 'string' ? job.description : '';

  return (
    <article className={`card card-hover job-card flex gap-4${trustScore < 50 ? ' job-flagged' : ''}`}>
      <ScoreRing score={matchScore} />
      <div className="flex-1 space-y-2">
        <div className="flex flex-wrap items-baseline gap-x-2 gap-y-1">
          <h3 className="text-base font-semibold">{job.title}</h3>
          <span className="text-sm text-muted">{job.company}</span>
          {job.tier === 'fallback' && <span className="chip border-amber text-amber">Next-best alternative</span>}
        </div>
        <p className="text-xs text-muted">
          {`${job.location || 'Location unlisted'} · ${job.posted || 'recently posted'} · ${job.via} · `}
          <span className="font-mono">{salaryText(job)}</span>
        </p>
        {typeof job.rationale === 'string' && job.rationale !== '' && (
          <p className="text-xs italic text-amber">{job.rationale}</p>
        )}
        {bullets.length > 0 && (
          <ul className="space-y-1 text-sm">
            {bullets.map((bullet, i) => (
              <li key={i} className="why-bullet">
                {bullet}
              </li>
            ))}
          </ul>
        )}
        {flags.length > 0 && <p className="text-xs text-brick">{`Flags: ${flags.join('; ')}`}</p>}
        {description !== '' && (
          <div>
            <button
              type="button"
              className="link-btn text-xs"
              aria-expanded={open}
              aria-controls={open ? descriptionId : undefined}
              onClick={() => setOpen((v) => !v)}
            >
              {open ? '▾ Hide job description' : '▸ Show job description'}
            </button>
            {open && (
              <div id={descriptionId} className="job-description mt-2">
                {description.slice(0, DESCRIPTION_LIMIT)}
              </div>
            )}
          </div>
        )}
        <div className="flex flex-wrap items-center gap-2 pt-2">
          {applyHref ? (
            <a className="btn-primary" href={applyHref} target="_blank" rel="noopener noreferrer">
              Apply ↗
            </a>
          ) : (
            <button type="button" className="btn-primary" disabled title="This listing has no web address to apply at">
              Apply ↗
            </button>
          )}
          <button type="button" className="btn-ghost" disabled={saved} onClick={() => onSave(job)}>
            {saved ? 'Saved ✓' : 'Save'}
          </button>
          <button type="button" className="btn-ghost" onClick={() => onApplied(job)}>
            Mark applied
          </button>
          <TrustChip score={trustScore} flags={flags} />
        </div>
      </div>
    </article>
  );
}

// Filtering a long list re-renders only the cards whose props changed.
export default memo(JobCard);
