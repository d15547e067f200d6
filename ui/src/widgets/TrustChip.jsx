// The legitimacy label.

export default function TrustChip({ score, flags = [] }) {
  const tooltip = Array.isArray(flags) ? flags.join('; ') : '';
  if (score >= 75) {
    return <span className="chip border-moss text-moss">{`Trusted ${score}%`}</span>;
  }
  if (score >= 50) {
    return (
      <span className="chip border-amber text-amber" title={tooltip}>
        {`Caution ${score}%`}
      </span>
    );
  }
  return (
    <span className="chip border-brick text-brick" title={tooltip}>
      {`⚠ Possible scam ${score}%`}
    </span>
  );
}
