// Fixed description of each chat provider the application knows.
export const PROVIDER_INFO = {
  anthropic: {
    name: "Claude (Anthropic)",
    keyName: "anthropic_api_key",
    hint: "console.anthropic.com",
    placeholder: "sk-ant-…",
  },
  xai: {
    name: "Grok (xAI)",
    keyName: "xai_api_key",
    hint: "console.x.ai",
    placeholder: "xai-…",
  },
  google: {
    name: "Gemini (Google)",
    keyName: "google_api_key",
    hint: "aistudio.google.com — free tier available",
    placeholder: "AIza…",
  },
  openai: {
    name: "OpenAI",
    keyName: "openai_api_key",
    hint: "platform.openai.com",
    placeholder: "sk-…",
  },
  ollama: {
    name: "Ollama (local, no key)",
    keyName: null,
    hint: "ollama.com — runs on this machine",
    placeholder: "",
  },
};

// A stored list edited outside the application may name a provider the
// application does not know. Such an entry is shown under its id, with no key
// input; the core reports it when it is verified or tried.
export function providerInfo(id) {
  if (Object.prototype.hasOwnProperty.call(PROVIDER_INFO, id)) return PROVIDER_INFO[id];
  return { name: String(id), keyName: null, hint: "", placeholder: "", unknown: true };
}

export function hasKey(info, keyStatus) {
  return !info.keyName || keyStatus?.[info.keyName] === true;
}

// Swaps the entry at `index` (0-based) with its neighbour in direction
// `delta` (-1 up, +1 down). At either end the same list comes back, so the
// caller can tell that nothing moved.
export function moveProvider(list, index, delta) {
  const target = index + delta;
  if (index < 0 || index >= list.length || target < 0 || target >= list.length) return list;
  const next = list.slice();
  [next[index], next[target]] = [next[target], next[index]];
  return next;
}

export function updateProvider(list, index, changes) {
  return list.map((entry, i) => (i === index ? { ...entry, ...changes } : entry));
}

export function isGoodMessage(message) {
  return message.startsWith("Connected") || message.startsWith("Key saved");
}

export const DEFAULT_AI_SETTINGS = {
  provider: "claude",
  claude_model: "claude-sonnet-4-6",
  ollama_model: "llama3.1",
  ollama_url: "http://localhost:11434",
  min_results: "8",
};

export const KEY_SAVED_MESSAGE = "Key saved to OS keychain. Click Verify to confirm the account.";
export const SETTINGS_SAVED_MESSAGE = "Saved. Keys live in your OS keychain — never in files.";
