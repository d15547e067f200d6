import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { api } from "../api.js";
import {
  CHAT_SUGGESTIONS,
  chatExchanges,
  enabledProviders,
  rowsToMessages,
  sendChatMessage,
  shortName,
} from "./chatLogic.js";
import "./screens.css";

export default function CareerChatScreen({ session, profile, prefs, go }) {
  if (!profile) return <NoProfileCard go={go} />;
  return <Conversation session={session} profile={profile} prefs={prefs} go={go} />;
}

// The conversation fills the window below the header, whatever height the
// header wraps to. offsetTop ignores the fade-in transform of the screen.
function useHeaderHeight(ref) {
  const [height, setHeight] = useState(57);
  useLayoutEffect(() => {
    function measure() {
      let top = 0;
      for (let el = ref.current; el; el = el.offsetParent) top += el.offsetTop;
      setHeight(top);
    }
    measure();
    window.addEventListener("resize", measure);
    return () => window.removeEventListener("resize", measure);
  }, [ref]);
  return height;
}

function NoProfileCard({ go }) {
  return (
    <main className="mx-auto max-w-xl px-6 py-16">
      <div className="card text-center space-y-4">
        <p>
          Career chat is grounded in your profile — import your resume first so answers are about <em>you</em>, not
          generic advice.
        </p>
        <button type="button" className="btn-primary" onClick={() => go("profile")}>
          Set up profile
        </button>
      </div>
    </main>
  );
}

function Conversation({ session, profile, prefs, go }) {
  const [providers, setProviders] = useState([]);
  const [pinned, setPinned] = useState(null);
  const [messages, setMessagesState] = useState([]);
  const [input, setInput] = useState("");
  const [busy, setBusyState] = useState(false);
  const [notes, setNotes] = useState([]);
  const [error, setError] = useState("");
  const endRef = useRef(null);
  const mainRef = useRef(null);
  const headerHeight = useHeaderHeight(mainRef);
  // Read by sendChatMessage at the moment of sending: a second Enter while an
  // answer is pending must see busy even before React re-renders.
  const live = useRef({ messages: [], busy: false });
  const exchanges = useRef(null);
  exchanges.current ??= chatExchanges();

  function setMessages(list) {
    live.current.messages = list;
    setMessagesState(list);
  }
  function setBusy(value) {
    live.current.busy = value;
    setBusyState(value);
  }

  const userId = session?.id;
  useEffect(() => {
    let active = true;
    api.getChatProviders().then(
      (list) => active && setProviders(enabledProviders(list)),
      () => {},
    );
    api.listChatMessages(userId).then(
      (rows) => active && setMessages(rowsToMessages(rows)),
      () => {},
    );
    return () => {
      active = false;
    };
  }, [userId]);

  useEffect(() => {
    endRef.current?.scrollIntoView?.({ behavior: "smooth" });
  }, [messages, busy]);

  function send(given) {
    return sendChatMessage(
      {
        api,
        session,
        profile,
        prefs,
        state: { input, busy: live.current.busy, messages: live.current.messages, pinned },
        set: { error: setError, notes: setNotes, input: setInput, messages: setMessages, busy: setBusy },
        exchange: exchanges.current,
      },
      given,
    );
  }

  async function clearChat() {
    try {
      await exchanges.current.clear(() => api.clearChat(session.id));
    } catch {
      return;
    }
    setMessages([]);
    setBusy(false);
  }

  function onKeyDown(event) {
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      send();
    }
  }

  const noProvider = providers.length === 0;

  return (
    <main
      ref={mainRef}
      className="mx-auto max-w-3xl px-6 flex flex-col"
      style={{ height: `calc(100vh - ${headerHeight}px)` }}
    >
      <div className="flex flex-wrap items-center gap-2 py-3">
        <span className="text-xs text-muted">Answering with:</span>
        <button
          type="button"
          className={`chip${pinned === null ? " chip-on" : ""}`}
          title="Use your priority order from Settings, with automatic failover"
          onClick={() => setPinned(null)}
        >
          Priority order
        </button>
        {providers.map((p, i) => (
          <button
            type="button"
            key={`${i}-${p.id}`}
            className={`chip${pinned === p.id ? " chip-on" : ""}`}
            title={`Pin ${shortName(p.id)} (${p.model}) for this conversation`}
            onClick={() => setPinned(p.id)}
          >
            {pinned === null && <span className="provider-number">{i + 1}</span>}
            {shortName(p.id)}
            {p.verified === true && " ✓"}
          </button>
        ))}
        <span className="ml-auto flex items-center gap-3">
          <button type="button" className="link-btn" onClick={() => go("settings")}>
            Manage providers
          </button>
          {messages.length > 0 && (
            <button type="button" className="link-btn text-muted" onClick={clearChat}>
              Clear chat
            </button>
          )}
        </span>
      </div>

      {noProvider && (
        <div className="card border-amber text-sm mb-3">
          No AI providers enabled yet.{" "}
          <button type="button" className="link-btn" onClick={() => go("settings")}>
            Add and verify one in Settings
          </button>
          .
        </div>
      )}

      <div className="flex-1 overflow-y-auto space-y-3 pb-4" aria-live="polite">
        {messages.length === 0 && (
          <div className="card space-y-3">
            <p className="font-semibold">
              Ask anything career-specific — answers use your real profile, preferences, and saved jobs.
            </p>
            <div className="flex flex-wrap gap-2">
              {CHAT_SUGGESTIONS.map((q) => (
                <button type="button" key={q} className="chip" onClick={() => send(q)}>
                  {q}
                </button>
              ))}
            </div>
          </div>
        )}
        {messages.map((m, i) =>
          m.role === "user" ? (
            <div key={i} className="flex justify-end">
              <div className="chat-bubble chat-bubble-user">{m.content}</div>
            </div>
          ) : (
            <div key={i} className="flex justify-start">
              <div className="chat-bubble chat-bubble-assistant">
                {m.provider && <div className="chat-provider">{shortName(m.provider)}</div>}
                {m.content}
              </div>
            </div>
          ),
        )}
        {busy && (
          <div className="flex items-center gap-2 text-sm text-muted">
            <span className="relative inline-flex size-2" aria-hidden="true">
              <span className="absolute inset-0 rounded-full bg-cobalt animate-ping" />
              <span className="relative inline-flex size-2 rounded-full bg-cobalt" />
            </span>
            {pinned !== null ? `${shortName(pinned)} is thinking…` : "Trying providers in priority order…"}
          </div>
        )}
        {notes.length > 0 && <p className="text-amber text-xs">{notes.join(" · ")}</p>}
        {error && <div className="card chat-error border-brick text-brick text-sm whitespace-pre-wrap">{error}</div>}
        <div ref={endRef} />
      </div>

      <div className="chat-input-row flex gap-2 items-end py-3">
        <textarea
          className="field chat-input"
          rows={1}
          placeholder="e.g. Rewrite my summary to target senior automation roles…"
          value={input}
          onChange={(e) => setInput(e.target.value)}
          onKeyDown={onKeyDown}
        />
        <button
          type="button"
          className="btn-primary"
          disabled={busy || input.trim() === "" || noProvider}
          onClick={() => send()}
        >
          Send
        </button>
      </div>
    </main>
  );
}
