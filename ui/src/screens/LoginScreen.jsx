// Sign-in and local account creation.
import { useEffect, useState } from 'react';
import { api } from '../api.js';
import { Logo } from '../AppHeader.jsx';
import { messageOf } from '../failure.js';

export default function LoginScreen({ onLogin }) {
  const [mode, setMode] = useState('login');
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [users, setUsers] = useState([]);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    api.listUsers().then(
      (names) => setUsers(Array.isArray(names) ? names : []),
      () => {},
    );
  }, []);

  async function submit() {
    setError('');
    setBusy(true);
    try {
      const session = mode === 'login' ? await api.login(username, password) : await api.register(username, password);
      onLogin(session);
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setBusy(false);
    }
  }

  const switchMode = () => {
    setMode(mode === 'login' ? 'register' : 'login');
    setError('');
  };

  let buttonText = mode === 'login' ? 'Sign in' : 'Create account';
  if (busy) buttonText = 'Working…';

  return (
    <div className="flex min-h-screen items-center justify-center px-4 py-10">
      <div className="w-full max-w-sm">
        <h1 className="text-center text-4xl">
          <Logo />
        </h1>
        <p className="mt-2 mb-6 text-center text-sm text-muted">
          Every role that fits you, on one screen. All data stays on this device.
        </p>
        <div className="card space-y-4">
          {mode === 'login' && users.length > 0 && (
            <div>
              <span className="label">Accounts on this device</span>
              <div className="flex flex-wrap gap-2">
                {users.map((name) => (
                  <button
                    key={name}
                    type="button"
                    className={`chip${name === username ? ' chip-on' : ''}`}
                    onClick={() => setUsername(name)}
                  >
                    {name}
                  </button>
                ))}
              </div>
            </div>
          )}
          <label className="block">
            <span className="label">Username</span>
            <input
              className="field"
              autoFocus
              autoComplete="username"
              value={username}
              onChange={(e) => setUsername(e.target.value)}
            />
          </label>
          <label className="block">
            <span className="label">Password</span>
            <input
              className="field"
              type="password"
              autoComplete={mode === 'login' ? 'current-password' : 'new-password'}
              value={password}
              onChange={(e) => setPassword(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') submit();
              }}
            />
          </label>
          {error && (
            <p className="text-sm text-brick" role="alert">
              {error}
            </p>
          )}
          <button
            type="button"
            className="btn-primary w-full"
            disabled={busy || username === '' || password === ''}
            onClick={submit}
          >
            {buttonText}
          </button>
          <div className="text-center">
            <button type="button" className="link-btn" onClick={switchMode}>
              {mode === 'login' ? 'New here? Create a local account' : 'Have an account? Sign in'}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
