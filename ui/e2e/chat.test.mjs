// Career chat end to end: the core tries the enabled providers in order
// against fake Anthropic, OpenAI and Ollama servers, the fall-back notes and
// the answering provider are shown, and the conversation is stored.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { bridgeHasCommands, holdReply, launchBrowser, openApp, pageInvoke, signIn, startDevbridge, startFakeAnthropic } from "./harness.js";
import { lastUserText, startFakeProvider, systemText } from "./chat-providers-fake.mjs";

const NEEDED = [
  "register_user",
  "save_profile",
  "save_job",
  "list_saved_jobs",
  "set_secret",
  "set_chat_providers",
  "get_chat_providers",
  "set_ai_settings",
  "career_chat",
  "append_chat_message",
  "list_chat_messages",
  "clear_chat",
];

const PROFILE = { name: "Ada", skills: ["SQL", "dbt"], experience: [], summary: "Data engineer." };
const JOB = {
  id: "0123456789abcdef",
  title: "Data Engineer",
  company: "Acme",
  location: "Remote",
  via: "via LinkedIn",
  posted: "1 day ago",
  description: "Build pipelines.",
  apply_link: "https://jobs.example/acme",
  source_query: "data engineer",
  eval: { job_id: "0123456789abcdef", match_score: 82, match_reasoning: "", why_bullets: [], trust_score: 90, trust_flags: [] },
  tier: "primary",
};

let bridge;
let anthropic;
let openai;
let ollama;
let browser;
let everyoneFails = false;

before(async () => {
  anthropic = await startFakeAnthropic(() => ({ status: 529, message: "Overloaded" }));
  openai = await startFakeProvider("openai", {
    apiKey: "sk-openai-test",
    reply: () => (everyoneFails ? { status: 429, message: "You exceeded your current quota" } : "Start with the Acme role.\n<b>Data</b> first."),
  });
  ollama = await startFakeProvider("ollama", {
    reply: () => (everyoneFails ? { status: 500, message: "model not loaded" } : "Ollama here."),
  });
  bridge = await startDevbridge({ endpoints: { anthropic: anthropic.url, openai: openai.url } });
  assert.ok(await bridgeHasCommands(bridge, NEEDED), "the devbridge answers every command these flows use");
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await bridge?.stop();
  await Promise.all([anthropic?.stop(), openai?.close(), ollama?.close()]);
});

const bubbles = (page) => page.locator(".chat-bubble").allInnerTexts();
const input = (page) => page.getByPlaceholder("e.g. Rewrite my summary to target senior automation roles…");

async function openChat(page) {
  await page.getByRole("navigation").getByRole("button", { name: "Career Chat", exact: true }).click();
  await page.getByRole("button", { name: "Priority order" }).waitFor();
  await page.getByTitle("Pin Ollama (local) (llama3.1) for this conversation").waitFor();
}

test("fall back to the next provider, keep the history, pin a provider, roll back a failed answer", async (t) => {
  const { page, pageErrors } = await openApp(browser, bridge);
  const session = await pageInvoke(page, "register_user", { username: "ada", password: "correct horse battery" });
  await pageInvoke(page, "save_profile", { userId: session.id, dataJson: JSON.stringify(PROFILE) });
  await pageInvoke(page, "save_job", { userId: session.id, jobHash: JOB.id, jobJson: JSON.stringify(JOB) });
  await pageInvoke(page, "set_secret", { name: "anthropic_api_key", value: "sk-ant-test" });
  await pageInvoke(page, "set_secret", { name: "openai_api_key", value: "sk-openai-test" });
  await pageInvoke(page, "set_ai_settings", { settings: { ollama_url: ollama.url } });
  await pageInvoke(page, "set_chat_providers", {
    providers: [
      { id: "anthropic", model: "claude-sonnet-4-6", enabled: true, verified: true },
      { id: "xai", model: "grok-4", enabled: false, verified: false },
      { id: "openai", model: "gpt-4o-mini", enabled: true, verified: false },
      { id: "ollama", model: "llama3.1", enabled: true, verified: false },
    ],
  });
  await signIn(page, "ada", "correct horse battery");
  await openChat(page);
  assert.equal(await page.getByTitle(/^Pin Grok/).count(), 0, "disabled providers are not offered");

  // The first provider fails, the second answers; the reply is plain text.
  await input(page).fill("Which role first?");
  await input(page).press("Enter");
  await page.getByText("Start with the Acme role.", { exact: false }).waitFor();
  assert.deepEqual(await bubbles(page), ["Which role first?", "OPENAI\nStart with the Acme role.\n<b>Data</b> first."]);
  assert.equal(await page.locator(".chat-bubble b").count(), 0);
  await page.getByText("anthropic: Overloaded — trying next provider").waitFor();
  assert.equal(await input(page).inputValue(), "");
  const sent = openai.requests.at(-1).body;
  assert.ok(systemText("openai", sent).endsWith("=== SAVED JOBS ===\n- [saved] Data Engineer @ Acme (Remote; match 82%)"));
  assert.equal(lastUserText("openai", sent), "Which role first?");
  assert.deepEqual(await pageInvoke(page, "list_chat_messages", { userId: session.id }), [
    { role: "user", content: "Which role first?", provider: "" },
    { role: "assistant", content: "Start with the Acme role.\n<b>Data</b> first.", provider: "openai" },
  ]);

  // Reopening the screen shows the stored conversation without the notes.
  await page.getByRole("navigation").getByRole("button", { name: "Dashboard", exact: true }).click();
  await openChat(page);
  await page.locator(".chat-bubble").nth(1).waitFor();
  assert.equal((await bubbles(page)).length, 2);
  assert.equal(await page.getByText(/trying next provider/).count(), 0);

  // A pinned provider is asked first; Shift+Enter makes a line break.
  const anthropicCalls = anthropic.requests.length;
  await page.getByTitle("Pin Ollama (local) (llama3.1) for this conversation").click();
  await input(page).fill("Second?");
  await input(page).press("Shift+Enter");
  await input(page).pressSequentially("line two");
  assert.equal(await input(page).inputValue(), "Second?\nline two");
  await input(page).press("Enter");
  await page.getByText("Ollama here.").waitFor();
  assert.equal(anthropic.requests.length, anthropicCalls, "the pinned provider answered first");
  assert.deepEqual(
    ollama.requests.at(-1).body.messages.filter((m) => m.role !== "system").map((m) => m.content),
    ["Which role first?", "Start with the Acme role.\n<b>Data</b> first.", "Second?\nline two"],
  );
  assert.equal((await bubbles(page)).at(-1), "OLLAMA (LOCAL)\nOllama here.");

  // Every provider fails: the core's message is shown and the question stays.
  everyoneFails = true;
  await page.getByRole("button", { name: "Priority order" }).click();
  await input(page).fill("Third?");
  await page.getByRole("button", { name: "Send" }).click();
  const error = page.locator(".chat-error");
  await error.waitFor();
  const message = await error.innerText();
  assert.ok(message.startsWith("Every enabled provider failed:"), message);
  assert.ok(message.includes("openai: You exceeded your current quota — trying next provider"), message);
  assert.ok(message.includes("ollama: empty response — trying next provider"), message);
  assert.equal((await bubbles(page)).at(-1), "Third?");
  assert.equal(await page.getByRole("button", { name: "Send" }).isDisabled(), true);

  await page.getByRole("navigation").getByRole("button", { name: "Dashboard", exact: true }).click();
  await openChat(page);
  await page.locator(".chat-bubble").nth(4).waitFor();
  assert.equal((await bubbles(page)).at(-1), "Third?", "the question was stored before the answer failed");
  assert.equal(await page.locator(".chat-error").count(), 0);

  // Clearing empties the stored conversation and brings the suggestions back.
  await page.getByRole("button", { name: "Clear chat" }).click();
  await page.getByText("Ask anything career-specific — answers use your real profile, preferences, and saved jobs.").waitFor();
  assert.equal(await page.locator(".chat-bubble").count(), 0);
  assert.deepEqual(await pageInvoke(page, "list_chat_messages", { userId: session.id }), []);
  assert.deepEqual(pageErrors, []);
});

test("with no enabled provider, Enter and the suggestions still ask the core, which says so", async (t) => {
  const { page, context, pageErrors } = await openApp(browser, bridge);
  await pageInvoke(page, "set_chat_providers", { providers: [] });
  await signIn(page, "ada", "correct horse battery");
  await page.getByRole("navigation").getByRole("button", { name: "Career Chat", exact: true }).click();
  await page.getByText("No AI providers enabled yet.").waitFor();
  const requestsBefore = anthropic.requests.length + openai.requests.length + ollama.requests.length;

  await input(page).fill("Anyone there?");
  assert.equal(await page.getByRole("button", { name: "Send" }).isDisabled(), true);
  await input(page).press("Enter");
  await page.locator(".chat-error").getByText("No AI providers are enabled. Open Settings → AI providers.").waitFor();
  assert.deepEqual(await bubbles(page), ["Anyone there?"]);

  await page.getByRole("button", { name: "Clear chat" }).click();
  await page.getByRole("button", { name: "What salary should I ask for, given my experience and market?" }).click();
  await page.locator(".chat-bubble").getByText("What salary should I ask for, given my experience and market?").waitFor();
  await page.getByText("Trying providers in priority order…").waitFor({ state: "detached" });
  await page.locator(".chat-error").getByText("No AI providers are enabled. Open Settings → AI providers.").waitFor();
  const session = await pageInvoke(page, "login_user", { username: "ada", password: "correct horse battery" });
  assert.deepEqual(await pageInvoke(page, "list_chat_messages", { userId: session.id }), [
    { role: "user", content: "What salary should I ask for, given my experience and market?", provider: "" },
  ]);
  assert.equal(anthropic.requests.length + openai.requests.length + ollama.requests.length, requestsBefore);

  await page.getByRole("button", { name: "Add and verify one in Settings" }).click();
  await page.getByRole("heading", { name: "Settings", exact: true }).waitFor();
  assert.deepEqual(pageErrors, []);
  await context.close();
});

test("Clear chat while an answer is pending: the old answer is neither shown nor stored", async (t) => {
  const { page, context, pageErrors } = await openApp(browser, bridge);
  everyoneFails = false;
  await pageInvoke(page, "set_chat_providers", {
    providers: [{ id: "ollama", model: "llama3.1", enabled: true, verified: true }],
  });
  await signIn(page, "ada", "correct horse battery");
  const session = await pageInvoke(page, "login_user", { username: "ada", password: "correct horse battery" });
  await bridge.invoke("clear_chat", { userId: session.id });
  await bridge.invoke("append_chat_message", { userId: session.id, role: "user", content: "Earlier question", provider: "" });
  await page.getByRole("navigation").getByRole("button", { name: "Career Chat", exact: true }).click();
  await page.locator(".chat-bubble").getByText("Earlier question").waitFor();

  const held = await holdReply(page, "career_chat");
  await input(page).fill("Asked before the clear");
  await input(page).press("Enter");
  await held.arrived;
  await page.getByRole("button", { name: "Clear chat" }).click();
  await page.getByText("Ask anything career-specific — answers use your real profile, preferences, and saved jobs.").waitFor();
  held.release();
  await held.delivered;
  await input(page).fill("Asked after the clear");
  await page.getByRole("button", { name: "Send" }).click();
  await page.locator(".chat-bubble").getByText("Ollama here.").waitFor();
  assert.deepEqual(await bubbles(page), ["Asked after the clear", "OLLAMA (LOCAL)\nOllama here."]);
  assert.deepEqual(await bridge.invoke("list_chat_messages", { userId: session.id }), [
    { role: "user", content: "Asked after the clear", provider: "" },
    { role: "assistant", content: "Ollama here.", provider: "ollama" },
  ]);
  assert.equal(await page.locator(".chat-error").count(), 0);
  assert.deepEqual(pageErrors, []);
  await context.close();
});
