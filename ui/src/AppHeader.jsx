// The sticky header: logo, one button per screen, dark-mode toggle, user, switch account.

export const SCREENS = [
  ['dashboard', 'Dashboard'],
  ['profile', 'Profile'],
  ['preferences', 'Preferences'],
  ['results', 'Matches'],
  ['chat', 'Career Chat'],
  ['settings', 'Settings'],
];

export function Logo({ className = '' }) {
  return (
    <span className={`logo ${className}`}>
      Varuvi<span className="text-cobalt">_Careers</span>
    </span>
  );
}

export default function AppHeader({ session, screen, go, onLogout, dark, setDark }) {
  return (
    <header className="app-header">
      <div className="mx-auto flex max-w-6xl items-center gap-4 px-6 py-3">
        <Logo className="text-lg" />
        <nav className="flex flex-wrap gap-1" aria-label="Screens">
          {SCREENS.map(([key, label]) => (
            <button
              key={key}
              type="button"
              className={`nav-btn${screen === key ? ' nav-btn-on' : ''}`}
              aria-current={screen === key ? 'page' : undefined}
              onClick={() => go(key)}
            >
              {label}
            </button>
          ))}
        </nav>
        <div className="ml-auto flex items-center gap-3">
          <button type="button" className="btn-ghost theme-toggle" aria-label="Toggle dark mode" onClick={() => setDark(!dark)}>
            {dark ? '☀' : '☾'}
          </button>
          <span className="text-sm text-muted">{session.username}</span>
          <button type="button" className="btn-ghost" onClick={onLogout}>
            Switch account
          </button>
        </div>
      </div>
    </header>
  );
}
