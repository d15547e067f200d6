// The frame: application state, sign-in sequence and the choice of screen.
import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from './api.js';
import AppHeader from './AppHeader.jsx';
import LoginScreen from './screens/LoginScreen.jsx';
import DashboardScreen from './screens/DashboardScreen.jsx';
import PreferencesScreen from './screens/PreferencesScreen.jsx';
import MatchesScreen from './screens/MatchesScreen.jsx';
import ProfileScreen from './screens/ProfileScreen.jsx';
import SettingsScreen from './screens/SettingsScreen.jsx';
import CareerChatScreen from './screens/CareerChatScreen.jsx';
import { DEFAULT_PREFS } from './screens/preferencesLogic.js';
import { DEFAULT_MIN_RESULTS, parseMinResults, pipelineKeysFromStatus, pipelineKeysWithEngine } from './setupStatus.js';

function systemPrefersDark() {
  try {
    return window.matchMedia('(prefers-color-scheme: dark)').matches;
  } catch {
    return false;
  }
}

export default function App() {
  const [session, setSession] = useState(null);
  const [screen, setScreen] = useState('dashboard');
  const [profile, setProfile] = useState(null);
  const [prefs, setPrefs] = useState(DEFAULT_PREFS);
  const [hasKeys, setHasKeys] = useState(false);
  const [minResults, setMinResults] = useState(DEFAULT_MIN_RESULTS);
  const [dark, setDark] = useState(systemPrefersDark);
  // While the sign-in reads run, no screen is mounted, so a kept screen key (say, Matches) starts nothing.
  const [signingIn, setSigningIn] = useState(false);

  useEffect(() => {
    document.documentElement.classList.toggle('dark', dark);
  }, [dark]);

  const loadSetupStatus = useCallback(async () => {
    const status = await api.secretStatus();
    setHasKeys(pipelineKeysFromStatus(status));
    const settings = await api.getAiSettings();
    setMinResults(parseMinResults(settings?.min_results));
    if (settings?.provider === 'ollama') setHasKeys(pipelineKeysWithEngine(status, settings));
  }, []);

  // Handed to the settings screen: a failed refresh keeps the previous values.
  const refreshSetupStatus = useCallback(() => loadSetupStatus().catch(() => {}), [loadSetupStatus]);

  // Counts sign-ins and switches of account: reads that answer after "Switch account" (or after a
  // newer sign-in) belong to an account no longer signed in and must not fill in its documents.
  const signInCount = useRef(0);

  async function handleLogin(newSession) {
    const count = ++signInCount.current;
    const stillCurrent = () => signInCount.current === count;
    setSession(newSession);
    setSigningIn(true);
    try {
      const [storedProfile, storedPrefs] = await Promise.all([
        api.getProfile(newSession.id),
        api.getPrefs(newSession.id),
      ]);
      if (!stillCurrent()) return;
      setProfile(storedProfile);
      setPrefs(storedPrefs ?? DEFAULT_PREFS);
      await loadSetupStatus();
      if (stillCurrent()) setScreen('dashboard');
    } catch {
      // Signed in all the same; what was loaded before the failure stays.
    } finally {
      if (stillCurrent()) setSigningIn(false);
    }
  }

  function handleLogout() {
    signInCount.current += 1;
    setSigningIn(false);
    setSession(null);
    setProfile(null);
    setPrefs(DEFAULT_PREFS);
  }

  if (!session) return <LoginScreen onLogin={handleLogin} />;

  let content;
  switch (screen) {
    case 'profile':
      content = (
        <ProfileScreen
          session={session}
          profile={profile}
          onSaved={(saved) => {
            setProfile(saved);
            setScreen('preferences');
          }}
        />
      );
      break;
    case 'preferences':
      content = <PreferencesScreen session={session} prefs={prefs} onSaved={setPrefs} go={setScreen} />;
      break;
    case 'results':
      content = profile ? (
        <MatchesScreen session={session} profile={profile} prefs={prefs} minResults={minResults} />
      ) : (
        <main className="mx-auto max-w-xl px-6 py-16">
          <div className="card space-y-4 text-center">
            <p>Import your resume first so matching has something to match against.</p>
            <button type="button" className="btn-primary" onClick={() => setScreen('profile')}>
              Set up profile
            </button>
          </div>
        </main>
      );
      break;
    case 'chat':
      content = <CareerChatScreen session={session} profile={profile} prefs={prefs} go={setScreen} />;
      break;
    case 'settings':
      content = <SettingsScreen onKeysChanged={refreshSetupStatus} />;
      break;
    default:
      content = <DashboardScreen session={session} go={setScreen} hasProfile={profile !== null} hasKeys={hasKeys} />;
  }

  return (
    <div className="min-h-screen">
      <AppHeader
        session={session}
        screen={screen}
        go={setScreen}
        onLogout={handleLogout}
        dark={dark}
        setDark={setDark}
      />
      {!signingIn && <div key={`${screen}-${session.id}`}>{content}</div>}
    </div>
  );
}
