// Fake AI provider servers on 127.0.0.1 that speak each vendor's wire format:
// Anthropic Messages, OpenAI / xAI chat completions, Gemini generateContent
// and Ollama chat. Each server checks the key header the way the vendor does
// and records every request, so a test can assert what the core sent.
import http from "node:http";

const KINDS = {
  anthropic: {
    match: (url) => url === "/v1/messages",
    key: (req) => req.headers["x-api-key"],
    ok: (text) => ({
      id: "msg_fake",
      type: "message",
      role: "assistant",
      model: "fake",
      content: [{ type: "text", text }],
      stop_reason: "end_turn",
      usage: { input_tokens: 1, output_tokens: 1 },
    }),
    error: (message) => ({ type: "error", error: { type: "authentication_error", message } }),
  },
  openai: {
    match: (url) => url === "/v1/chat/completions",
    key: (req) => (req.headers.authorization ?? "").replace(/^Bearer /, ""),
    ok: (text) => ({
      id: "chatcmpl-fake",
      object: "chat.completion",
      choices: [{ index: 0, message: { role: "assistant", content: text }, finish_reason: "stop" }],
    }),
    error: (message) => ({ error: { message, type: "invalid_request_error", code: "invalid_api_key" } }),
  },
  gemini: {
    match: (url) => /^\/v1beta\/models\/[^/]+:generateContent$/.test(url),
    key: (req) => req.headers["x-goog-api-key"],
    ok: (text) => ({ candidates: [{ content: { role: "model", parts: [{ text }] }, finishReason: "STOP" }] }),
    error: (message) => ({ error: { code: 400, message, status: "INVALID_ARGUMENT" } }),
  },
  ollama: {
    match: (url) => url === "/api/chat",
    key: () => undefined,
    ok: (text) => ({ model: "llama3.1", message: { role: "assistant", content: text }, done: true }),
    error: (message) => ({ error: message }),
  },
};
KINDS.xai = KINDS.openai;

// Starts one fake provider. `reply(request)` decides each answer: return a
// text for a success, or { status, message } for a vendor error reply.
// A request with a key other than `apiKey` gets the vendor's 401.
export async function startFakeProvider(kind, { apiKey = null, reply = () => "ready" } = {}) {
  const vendor = KINDS[kind];
  const requests = [];
  const server = http.createServer((req, res) => {
    let raw = "";
    req.on("data", (chunk) => (raw += chunk));
    req.on("end", async () => {
      const send = (status, body) => {
        res.writeHead(status, { "content-type": "application/json" });
        res.end(JSON.stringify(body));
      };
      if (req.method !== "POST" || !vendor.match(req.url)) return send(404, vendor.error(`no route ${req.url}`));
      let body = null;
      try {
        body = JSON.parse(raw);
      } catch {
        return send(400, vendor.error("body is not JSON"));
      }
      const request = { url: req.url, headers: req.headers, body };
      requests.push(request);
      if (apiKey !== null && vendor.key(req) !== apiKey) return send(401, vendor.error("Invalid API key"));
      const answer = await reply(request);
      if (typeof answer === "string") return send(200, vendor.ok(answer));
      return send(answer.status, vendor.error(answer.message));
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${server.address().port}`;
  return {
    url,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}

// The reply text of the last user message in a request, whichever format.
export function lastUserText(kind, body) {
  if (kind === "gemini") {
    const turns = body.contents ?? [];
    return turns[turns.length - 1]?.parts?.[0]?.text;
  }
  const messages = (body.messages ?? []).filter((m) => m.role === "user");
  return messages[messages.length - 1]?.content;
}

// The system prompt of a request, whichever format.
export function systemText(kind, body) {
  if (kind === "anthropic") return body.system;
  if (kind === "gemini") return body.system_instruction?.parts?.[0]?.text;
  return (body.messages ?? []).find((m) => m.role === "system")?.content;
}
