import { errorText } from "./profileLogic.js";

export const PROVIDER_SHORT_NAMES = {
  anthropic: "Claude",
  xai: "Grok",
  google: "Gemini",
  openai: "OpenAI",
  ollama: "Ollama (local)",
};

export function shortName(id) {
  return Object.prototype.hasOwnProperty.call(PROVIDER_SHORT_NAMES, id) ? PROVIDER_SHORT_NAMES[id] : id;
}

export const CHAT_SUGGESTIONS = [
  "Which of my saved jobs should I apply to first, and why?",
  "What skill gaps are holding my profile back for my target roles?",
  "Draft a cover letter for my top saved job.",
  "What salary should I ask for, given my experience and market?",
  "Give me five interview questions I'll likely face, with strong answers.",
];

const SUMMARY_LIMIT = 10;

export function savedJobLine(status, job) {
  const score = job?.eval?.match_score;
  const shown = score === undefined || score === null ? "?" : score;
  return `- [${status}] ${job?.title} @ ${job?.company} (${job?.location}; match ${shown}%)`;
}

// One line per saved job, newest first as the core lists them, at most ten.
// A row whose stored JSON does not parse fails the whole summary with the
// parser's message, which the chat shows as the exchange's error.
export function savedJobsSummaryText(rows) {
  return rows
    .slice(0, SUMMARY_LIMIT)
    .map((row) => savedJobLine(row.status, JSON.parse(row.job_json)))
    .join("\n");
}

export async function buildSavedJobsSummary(api, userId) {
  const rows = await api.listSavedJobs(userId);
  return savedJobsSummaryText(Array.isArray(rows) ? rows : []);
}

export function enabledProviders(list) {
  return Array.isArray(list) ? list.filter((p) => p && p.enabled === true) : [];
}

export function rowsToMessages(rows) {
  return (Array.isArray(rows) ? rows : []).map((r) => ({
    role: r.role,
    content: r.content,
    provider: r.provider,
  }));
}

// One question-and-answer exchange. `state` is read once at the start
// ({ input, busy, messages, pinned }); `set` holds the screen's setters;
// `exchange` tracks the exchange for "Clear chat" (see chatExchanges).
// On any failure after the question is shown, the conversation returns to
// the question alone, so a reply that could not be stored is not shown as if
// it were part of the history.
export async function sendChatMessage({ api, session, profile, prefs, state, set, exchange }, given) {
  const text = (given ?? state.input).trim();
  if (!text || state.busy || !profile) return;
  const { current, storing } = exchange.start();
  set.error("");
  set.notes([]);
  set.input("");
  const conversation = [...state.messages, { role: "user", content: text, provider: "" }];
  set.messages(conversation);
  set.busy(true);
  try {
    await storing(api.appendChatMessage(session.id, "user", text, ""));
    const summary = await buildSavedJobsSummary(api, session.id);
    const reply = await api.careerChat(
      conversation.map((m) => ({ role: m.role, content: m.content })),
      profile,
      prefs,
      summary,
      state.pinned ?? null,
    );
    if (!(await current())) return;
    set.messages([...conversation, { role: "assistant", content: reply.reply, provider: reply.provider_used }]);
    set.notes(Array.isArray(reply.fallback_notes) ? reply.fallback_notes : []);
    await storing(api.appendChatMessage(session.id, "assistant", reply.reply, reply.provider_used));
  } catch (err) {
    if (!(await current())) return;
    set.error(errorText(err));
    set.messages(conversation);
  } finally {
    if (await current()) set.busy(false);
  }
}

// A successful "Clear chat" ends the exchange in progress: its answer is
// neither shown nor stored. The clear goes out only after the store call in
// flight has answered, so the cleared log cannot receive a message of the
// old conversation afterwards; an answer that arrives while the clear is out
// waits for its outcome before it is shown.
export function chatExchanges() {
  let generation = 0;
  let pendingStore = Promise.resolve();
  let pendingClear = Promise.resolve();
  return {
    start() {
      const mine = generation;
      return {
        current: async () => {
          await pendingClear;
          return generation === mine;
        },
        storing: (promise) => {
          pendingStore = promise.catch(() => {});
          return promise;
        },
      };
    },
    clear(clearStored) {
      const clearing = (async () => {
        await pendingStore;
        await clearStored();
        generation += 1;
      })();
      pendingClear = clearing.catch(() => {});
      return clearing;
    },
  };
}
