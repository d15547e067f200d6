import { useEffect, useRef, useState } from "react";
import { api } from "../api.js";
import {
  DEFAULT_AI_SETTINGS,
  KEY_SAVED_MESSAGE,
  SETTINGS_SAVED_MESSAGE,
  hasKey,
  isGoodMessage,
  moveProvider,
  providerInfo,
  updateProvider,
} from "./settingsLogic.js";
import { errorText } from "./profileLogic.js";
import "./screens.css";

export default function SettingsScreen({ onKeysChanged }) {
  const [searchKey, setSearchKey] = useState("");
  const [keyStatus, setKeyStatus] = useState({});
  const [providers, setProvidersState] = useState([]);
  const [keyInputs, setKeyInputs] = useState({});
  const [messages, setMessages] = useState({});
  const [verifyingId, setVerifyingId] = useState(null);
  const [settings, setSettings] = useState(DEFAULT_AI_SETTINGS);
  const [saveMessage, setSaveMessage] = useState("");
  // The job-search fields and "Save settings" wait for the stored AI settings: saving
  // before they are on screen would write the starting values over them, and a value
  // typed before they arrive would be replaced by the stored one.
  const [settingsLoaded, setSettingsLoaded] = useState(false);
  // Verification replies arrive later; they must update the list as it is
  // then, not as it was when the button was clicked.
  const providersRef = useRef(providers);

  function setProviders(list) {
    providersRef.current = list;
    setProvidersState(list);
  }

  useEffect(() => {
    let live = true;
    (async () => {
      try {
        const status = await api.secretStatus();
        if (!live) return;
        setKeyStatus(status ?? {});
        const list = await api.getChatProviders();
        if (!live) return;
        setProviders(Array.isArray(list) ? list : []);
        const stored = await api.getAiSettings();
        if (!live) return;
        if (stored && typeof stored === "object") setSettings(stored);
        setSettingsLoaded(true);
      } catch {
        // A failed load leaves the rest of the screen at its initial state.
      }
    })();
    return () => {
      live = false;
    };
  }, []);

  async function saveProviderList(list) {
    setProviders(list);
    try {
      await api.setChatProviders(list);
    } catch {
      return;
    }
    onKeysChanged?.();
  }

  function move(index, delta) {
    const current = providersRef.current;
    const next = moveProvider(current, index, delta);
    if (next !== current) saveProviderList(next);
  }

  function setMessage(id, text) {
    setMessages((m) => ({ ...m, [id]: text }));
  }

  async function saveProviderKey(entry) {
    const info = providerInfo(entry.id);
    const value = (keyInputs[entry.id] ?? "").trim();
    if (!info.keyName || !value) return;
    try {
      await api.setSecret(info.keyName, value);
      setKeyInputs((k) => ({ ...k, [entry.id]: "" }));
      setKeyStatus((await api.secretStatus()) ?? {});
      setMessage(entry.id, KEY_SAVED_MESSAGE);
    } catch {
      // Nothing is shown; the typed key stays if it was not stored.
      return;
    }
    onKeysChanged?.();
  }

  async function verifyProviderCard(entry) {
    setVerifyingId(entry.id);
    setMessage(entry.id, "");
    let changes;
    try {
      const text = await api.verifyProvider({
        id: entry.id,
        model: entry.model,
        enabled: entry.enabled,
        verified: entry.verified,
      });
      setMessage(entry.id, String(text));
      changes = { verified: true, enabled: true };
    } catch (err) {
      setMessage(entry.id, errorText(err));
      changes = { verified: false };
    }
    const current = providersRef.current;
    let index = current.indexOf(entry);
    if (index < 0) index = current.findIndex((p) => p.id === entry.id);
    if (index >= 0) await saveProviderList(updateProvider(current, index, changes));
    setVerifyingId(null);
  }

  async function saveSearchSettings() {
    try {
      const key = searchKey.trim();
      if (key) await api.setSecret("serpapi_api_key", key);
      await api.setAiSettings(settings);
      setSearchKey("");
      setKeyStatus((await api.secretStatus()) ?? {});
      setSaveMessage(SETTINGS_SAVED_MESSAGE);
    } catch {
      return;
    }
    onKeysChanged?.();
  }

  const serpConfigured = keyStatus.serpapi_api_key === true;

  return (
    <main className="mx-auto settings-column px-6 py-8 space-y-6">
      <h1 className="text-3xl font-bold">Settings</h1>

      <section className="card space-y-4">
        <h2 className="text-lg font-semibold">AI providers &amp; priority</h2>
        <p className="text-sm text-muted">
          Add every AI account you have. Chat and matching use them <span className="font-semibold">in the order below</span>{" "}
          — if #1 fails (quota, outage, bad key), the app automatically falls back to #2, and so on. Note: a SuperGrok /
          Claude Pro / Google AI <em>chat subscription</em> is separate from API access — apps connect through an API key
          from each vendor's developer console (Google's has a free tier).
        </p>
        {providers.map((entry, index) => (
          <ProviderCard
            key={index}
            entry={entry}
            position={index + 1}
            keyStatus={keyStatus}
            keyInput={keyInputs[entry.id] ?? ""}
            message={messages[entry.id] ?? ""}
            verifyingId={verifyingId}
            onMove={(delta) => move(index, delta)}
            onEnabled={(enabled) => saveProviderList(updateProvider(providersRef.current, index, { enabled }))}
            onKeyInput={(value) => setKeyInputs((k) => ({ ...k, [entry.id]: value }))}
            onSaveKey={() => saveProviderKey(entry)}
            onModel={(model) => setProviders(updateProvider(providersRef.current, index, { model, verified: false }))}
            onModelBlur={() => saveProviderList(providersRef.current)}
            onVerify={() => verifyProviderCard(entry)}
          />
        ))}
      </section>

      <section className="card space-y-4">
        <h2 className="text-lg font-semibold">Job search</h2>
        <div>
          <label className="label" htmlFor="serpapi-key">
            SerpApi key {serpConfigured && <span className="text-moss" style={{ textTransform: "none" }}>— configured ✓</span>}
          </label>
          <input
            id="serpapi-key"
            type="password"
            autoComplete="off"
            className="field font-mono"
            placeholder="serpapi key…"
            value={searchKey}
            onChange={(e) => setSearchKey(e.target.value)}
          />
          <p className="text-xs text-muted mt-1">
            serpapi.com (free tier: 100 searches/mo). Powers live Google Jobs search across Indeed, LinkedIn, Glassdoor,
            ZipRecruiter and more.
          </p>
        </div>
        <div className="grid gap-4 md:grid-cols-2">
          <div>
            <span className="label">Search pipeline engine</span>
            <div className="flex gap-2">
              <button
                type="button"
                className={`chip${settings.provider === "claude" ? " chip-on" : ""}`}
                disabled={!settingsLoaded}
                onClick={() => setSettings((s) => ({ ...s, provider: "claude" }))}
              >
                Claude
              </button>
              <button
                type="button"
                className={`chip${settings.provider === "ollama" ? " chip-on" : ""}`}
                disabled={!settingsLoaded}
                onClick={() => setSettings((s) => ({ ...s, provider: "ollama" }))}
              >
                Ollama (local)
              </button>
            </div>
          </div>
          <div>
            <label className="label" htmlFor="min-results">
              Minimum strong matches before fallback
            </label>
            <input
              id="min-results"
              type="number"
              min={3}
              max={30}
              className="field font-mono w-24"
              disabled={!settingsLoaded}
              value={settings.min_results ?? ""}
              onChange={(e) => setSettings((s) => ({ ...s, min_results: e.target.value }))}
            />
          </div>
          {settings.provider === "ollama" && (
            <>
              <div>
                <label className="label" htmlFor="ollama-model">
                  Ollama model
                </label>
                <input
                  id="ollama-model"
                  className="field font-mono"
                  value={settings.ollama_model ?? ""}
                  onChange={(e) => setSettings((s) => ({ ...s, ollama_model: e.target.value }))}
                />
              </div>
              <div>
                <label className="label" htmlFor="ollama-url">
                  Ollama URL
                </label>
                <input
                  id="ollama-url"
                  className="field font-mono"
                  value={settings.ollama_url ?? ""}
                  onChange={(e) => setSettings((s) => ({ ...s, ollama_url: e.target.value }))}
                />
              </div>
            </>
          )}
        </div>
        <div className="flex items-center gap-3">
          <button type="button" className="btn-primary" disabled={!settingsLoaded} onClick={saveSearchSettings}>
            Save settings
          </button>
          {saveMessage && <span className="text-sm text-moss">{saveMessage}</span>}
        </div>
      </section>
    </main>
  );
}

function ProviderCard({
  entry,
  position,
  keyStatus,
  keyInput,
  message,
  verifyingId,
  onMove,
  onEnabled,
  onKeyInput,
  onSaveKey,
  onModel,
  onModelBlur,
  onVerify,
}) {
  const info = providerInfo(entry.id);
  const keyPresent = hasKey(info, keyStatus);
  const isOllama = entry.id === "ollama";
  const verifyDisabled = verifyingId !== null || !keyPresent;
  return (
    <div className={`provider-card space-y-3${entry.enabled === true ? " provider-card-on" : ""}`} data-provider={String(entry.id)}>
      <div className="flex items-center gap-3 flex-wrap">
        <div className="flex flex-col">
          <button type="button" className="move-btn" aria-label="Higher priority" onClick={() => onMove(-1)}>
            ▲
          </button>
          <button type="button" className="move-btn" aria-label="Lower priority" onClick={() => onMove(1)}>
            ▼
          </button>
        </div>
        <span className="font-mono text-sm text-muted">#{position}</span>
        <span className="font-semibold">{info.name}</span>
        {entry.verified === true && <span className="chip chip-moss">Verified ✓</span>}
        {info.keyName && keyPresent && entry.verified !== true && (
          <span className="chip chip-amber">Key saved — not verified</span>
        )}
        <label className="ml-auto flex items-center gap-2 text-sm">
          <input type="checkbox" checked={entry.enabled === true} onChange={(e) => onEnabled(e.target.checked)} />
          Enabled
        </label>
      </div>

      <div className="provider-grid">
        {info.keyName ? (
          <div className="flex gap-2">
            <input
              type="password"
              autoComplete="off"
              aria-label={`${info.name} API key`}
              className="field font-mono key-input"
              placeholder={keyPresent ? "•••••• key saved — paste to replace" : info.placeholder}
              value={keyInput}
              onChange={(e) => onKeyInput(e.target.value)}
            />
            <button type="button" className="btn-ghost whitespace-nowrap" disabled={keyInput.trim() === ""} onClick={onSaveKey}>
              Save key
            </button>
          </div>
        ) : isOllama ? (
          <p className="text-sm text-muted">Runs locally via Ollama — fully private, no key needed.</p>
        ) : (
          <div />
        )}
        <input
          className="field font-mono"
          title="Model name"
          aria-label={`${info.name} model`}
          value={entry.model ?? ""}
          onChange={(e) => onModel(e.target.value)}
          onBlur={onModelBlur}
        />
        <button type="button" className="btn-primary justify-center" disabled={verifyDisabled} onClick={onVerify}>
          {verifyingId === entry.id ? "Verifying…" : "Verify"}
        </button>
      </div>

      {info.hint && <p className="text-xs text-muted">Get a key: {info.hint}</p>}
      {message && <p className={`text-xs ${isGoodMessage(message) ? "text-moss" : "text-brick"}`}>{message}</p>}
    </div>
  );
}
