// The match-score gauge.

export function scoreColor(score) {
  if (score >= 80) return '#1E9E6A';
  if (score >= 60) return '#3556E8';
  if (score >= 40) return '#C7791B';
  return '#C23934';
}

export default function ScoreRing({ score, size = 56 }) {
  const radius = (size - 8) / 2;
  const circumference = 2 * Math.PI * radius;
  const centre = size / 2;
  return (
    <div
      className="relative flex-none"
      style={{ width: size, height: size }}
      title={`Match score ${score}/100`}
    >
      <svg className="ring" width={size} height={size} aria-hidden="true">
        <circle className="ring-track" cx={centre} cy={centre} r={radius} />
        <circle
          className="ring-arc"
          cx={centre}
          cy={centre}
          r={radius}
          stroke={scoreColor(score)}
          strokeDasharray={circumference}
          strokeDashoffset={circumference * (1 - score / 100)}
        />
      </svg>
      <span className="absolute inset-0 flex items-center justify-center font-mono text-sm font-bold">{score}</span>
    </div>
  );
}
