// Settings end to end: provider keys saved into the core's key store, verified
// against fake xAI, Gemini and Ollama servers, the provider order persisted,
// and the search settings saved.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { bridgeHasCommands, createAccount, holdReply, launchBrowser, openApp, pageInvoke, startDevbridge } from "./harness.js";
import { startFakeProvider } from "./chat-providers-fake.mjs";

const NEEDED = [
  "register_user",
  "set_secret",
  "secret_status",
  "get_chat_providers",
  "set_chat_providers",
  "verify_provider",
  "get_ai_settings",
  "set_ai_settings",
];

let bridge;
let xai;
let gemini;
let ollama;
let browser;

before(async () => {
  xai = await startFakeProvider("xai", { apiKey: "xai-good-key", reply: () => "ready" });
  gemini = await startFakeProvider("gemini", { apiKey: "AIza-right", reply: () => "ready" });
  ollama = await startFakeProvider("ollama", { reply: () => "ready\n" });
  bridge = await startDevbridge({ endpoints: { xai: xai.url, gemini: gemini.url } });
  assert.ok(await bridgeHasCommands(bridge, NEEDED), "the devbridge answers every command these flows use");
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await bridge?.stop();
  await Promise.all([xai?.close(), gemini?.close(), ollama?.close()]);
});

const card = (page, id) => page.locator(`[data-provider="${id}"]`);
const stored = (page) => pageInvoke(page, "get_chat_providers");

async function openSettings(page) {
  await page.getByRole("navigation").getByRole("button", { name: "Settings", exact: true }).click();
  await page.getByRole("heading", { name: "Settings", exact: true }).waitFor();
  await card(page, "ollama").waitFor();
}

test("save and verify provider keys, reorder, edit a model, save the search settings", async (t) => {
  const { page, pageErrors } = await openApp(browser, bridge);
  await createAccount(page, "grace", "correct horse battery");
  await openSettings(page);

  // A key is saved, never shown again, and makes the card verifiable.
  const xaiCard = card(page, "xai");
  const xaiKey = xaiCard.getByLabel("Grok (xAI) API key");
  assert.equal(await xaiKey.getAttribute("type"), "password");
  assert.equal(await xaiCard.getByRole("button", { name: "Verify" }).isDisabled(), true);
  await xaiKey.fill("  xai-good-key  ");
  await xaiCard.getByRole("button", { name: "Save key" }).click();
  await xaiCard.getByText("Key saved to OS keychain. Click Verify to confirm the account.").waitFor();
  assert.equal(await xaiKey.inputValue(), "");
  assert.equal(await xaiKey.getAttribute("placeholder"), "•••••• key saved — paste to replace");
  const placeholderFits = await xaiKey.evaluate((input) => {
    const style = getComputedStyle(input, "::placeholder");
    const context = document.createElement("canvas").getContext("2d");
    context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const room = input.clientWidth - parseFloat(getComputedStyle(input).paddingLeft) - parseFloat(getComputedStyle(input).paddingRight);
    return context.measureText(input.placeholder).width <= room;
  });
  assert.equal(placeholderFits, true, "the saved-key placeholder is shown whole");
  await xaiCard.getByText("Key saved — not verified").waitFor();
  assert.equal((await pageInvoke(page, "secret_status")).xai_api_key, true);
  assert.equal((await page.content()).includes("xai-good-key"), false);

  // A successful verification: the core called the fake with the saved key.
  await xaiCard.getByRole("button", { name: "Verify" }).click();
  const connected = xaiCard.getByText("Connected — xai responded via model grok-4.");
  await connected.waitFor();
  assert.equal(await connected.evaluate((el) => el.className.includes("text-moss")), true);
  await xaiCard.getByText("Verified ✓").waitFor();
  assert.equal(await xaiCard.getByLabel("Enabled").isChecked(), true);
  assert.equal(xai.requests.length, 1);
  assert.equal(xai.requests[0].headers.authorization, "Bearer xai-good-key");
  assert.equal(xai.requests[0].body.model, "grok-4");
  await assertEventually(async () => {
    assert.deepEqual((await stored(page))[1], { id: "xai", model: "grok-4", enabled: true, verified: true });
  });

  // A failed verification shows the vendor's message and leaves the entry unverified.
  const googleCard = card(page, "google");
  await googleCard.getByLabel("Gemini (Google) API key").fill("AIza-wrong");
  await googleCard.getByRole("button", { name: "Save key" }).click();
  await googleCard.getByText("Key saved — not verified").waitFor();
  await googleCard.getByRole("button", { name: "Verify" }).click();
  const refused = googleCard.getByText("Invalid API key", { exact: true });
  await refused.waitFor();
  assert.equal(await refused.evaluate((el) => el.className.includes("text-brick")), true);
  assert.equal(gemini.requests[0].url, "/v1beta/models/gemini-2.5-flash:generateContent");
  assert.equal(gemini.requests[0].headers["x-goog-api-key"], "AIza-wrong");
  await assertEventually(async () => {
    assert.deepEqual((await stored(page))[2], { id: "google", model: "gemini-2.5-flash", enabled: false, verified: false });
  });

  // Reordering is stored at once; the top card's "up" changes nothing.
  await xaiCard.getByRole("button", { name: "Higher priority" }).click();
  await page.waitForFunction(() => document.querySelector("[data-provider]")?.dataset.provider === "xai");
  await xaiCard.getByRole("button", { name: "Higher priority" }).click();
  await card(page, "ollama").getByRole("button", { name: "Lower priority" }).click();
  await assertEventually(async () => {
    assert.deepEqual(
      (await stored(page)).map((p) => p.id),
      ["xai", "anthropic", "google", "openai", "ollama"],
    );
  });

  // A model edit drops the verified mark and is stored when the field is left.
  const xaiModel = xaiCard.getByLabel("Grok (xAI) model");
  await xaiModel.fill("grok-4-fast");
  assert.equal(await xaiCard.getByText("Verified ✓").count(), 0);
  await xaiModel.blur();
  await assertEventually(async () => {
    const first = (await stored(page))[0];
    assert.deepEqual(first, { id: "xai", model: "grok-4-fast", enabled: true, verified: false });
  });

  // The search settings, with Ollama as the engine and the fake as its address.
  await page.getByRole("button", { name: "Ollama (local)", exact: true }).click();
  await page.getByLabel("Ollama URL").fill(`${ollama.url}/`);
  await page.getByLabel("Minimum strong matches before fallback").fill("12");
  await page.getByLabel(/SerpApi key/).fill(" serp-key-1 ");
  await page.getByRole("button", { name: "Save settings" }).click();
  await page.getByText("Saved. Keys live in your OS keychain — never in files.").waitFor();
  await page.getByText("— configured ✓").waitFor();
  assert.equal(await page.getByLabel(/SerpApi key/).inputValue(), "");
  const settings = await pageInvoke(page, "get_ai_settings");
  assert.equal(settings.provider, "ollama");
  assert.equal(settings.ollama_url, `${ollama.url}/`);
  assert.equal(settings.min_results, "12");
  assert.equal(settings.claude_model, "claude-sonnet-4-6");
  assert.equal((await pageInvoke(page, "secret_status")).serpapi_api_key, true);

  // Ollama needs no key and answers at the saved address.
  const ollamaCard = card(page, "ollama");
  await ollamaCard.getByRole("button", { name: "Verify" }).click();
  await ollamaCard.getByText("Connected — ollama responded via model llama3.1.").waitFor();
  assert.equal(ollama.requests[0].url, "/api/chat");
  assert.equal(ollama.requests[0].body.stream, false);

  // Reopening the screen reloads everything from the core.
  await page.getByRole("navigation").getByRole("button", { name: "Dashboard", exact: true }).click();
  await openSettings(page);
  assert.equal(await page.locator("[data-provider]").first().getAttribute("data-provider"), "xai");
  assert.equal(await card(page, "xai").getByLabel("Grok (xAI) model").inputValue(), "grok-4-fast");
  assert.equal(await card(page, "ollama").getByText("Verified ✓").count(), 1);
  assert.equal(await page.getByLabel("Ollama URL").inputValue(), `${ollama.url}/`);
  assert.deepEqual(pageErrors, []);
});

async function assertEventually(check, timeoutMs = 5000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      return await check();
    } catch (err) {
      if (Date.now() > deadline) throw err;
      await new Promise((r) => setTimeout(r, 50));
    }
  }
}

test("a stored list with a provider the application does not know still opens and verifies", async (t) => {
  const { page, context, pageErrors } = await openApp(browser, bridge);
  await createAccount(page, "linus", "correct horse battery");
  await pageInvoke(page, "set_chat_providers", {
    providers: [
      { id: "mistral", model: "mistral-large", enabled: true, verified: true },
      { id: "anthropic", model: "claude-sonnet-4-6", enabled: false, verified: false },
    ],
  });
  await page.getByRole("navigation").getByRole("button", { name: "Settings", exact: true }).click();
  const unknown = card(page, "mistral");
  await unknown.getByText("Verified ✓").waitFor();
  assert.equal(await unknown.getByText("#1").count(), 1);
  assert.equal(await unknown.locator('input[type="password"]').count(), 0);
  await unknown.getByRole("button", { name: "Verify" }).click();
  await unknown.getByText("No API key saved for mistral yet. Paste one above and click Save keys first.").waitFor();
  assert.equal(await unknown.getByText("Verified ✓").count(), 0);
  await assertEventually(async () => {
    assert.deepEqual((await stored(page))[0], { id: "mistral", model: "mistral-large", enabled: true, verified: false });
  });
  await card(page, "anthropic").getByRole("button", { name: "Higher priority" }).click();
  await assertEventually(async () => {
    assert.deepEqual(
      (await stored(page)).map((p) => p.id),
      ["anthropic", "mistral"],
    );
  });
  assert.deepEqual(pageErrors, []);
  await context.close();
});

test("Save settings waits for the stored settings: nothing is written over them and nothing typed is replaced", async (t) => {
  const { page, context, pageErrors } = await openApp(browser, bridge);
  await createAccount(page, "ada", "correct horse battery");
  const storedSettings = {
    provider: "ollama",
    claude_model: "claude-opus-4-1",
    ollama_model: "qwen3:8b",
    ollama_url: "http://127.0.0.1:1/",
    min_results: "12",
  };
  await bridge.invoke("set_ai_settings", { settings: storedSettings });

  const held = await holdReply(page, "get_ai_settings");
  await page.getByRole("navigation").getByRole("button", { name: "Settings", exact: true }).click();
  await held.arrived;
  const save = page.getByRole("button", { name: "Save settings" });
  const minimum = page.getByLabel("Minimum strong matches before fallback");
  assert.equal(await save.isDisabled(), true);
  assert.equal(await minimum.isDisabled(), true);
  assert.equal(await page.getByRole("button", { name: "Ollama (local)", exact: true }).isDisabled(), true);
  await save.click({ force: true });
  await page.getByLabel(/SerpApi key/).fill("serp-typed-early");

  held.release();
  await page.getByLabel("Ollama model").waitFor();
  assert.equal(await minimum.inputValue(), "12");
  assert.equal(await page.getByLabel("Ollama model").inputValue(), "qwen3:8b");
  assert.equal(await page.getByLabel(/SerpApi key/).inputValue(), "serp-typed-early");
  assert.deepEqual(await bridge.invoke("get_ai_settings"), storedSettings, "the early click wrote nothing");

  await minimum.fill("15");
  await save.click();
  await page.getByText("Saved. Keys live in your OS keychain — never in files.").waitFor();
  assert.deepEqual(await bridge.invoke("get_ai_settings"), { ...storedSettings, min_results: "15" });
  assert.deepEqual(pageErrors, []);
  await context.close();
});

test("saving a provider key on its card refreshes the dashboard's setup checklist", async (t) => {
  const { page, context, pageErrors } = await openApp(browser, bridge);
  await bridge.invoke("set_ai_settings", { settings: { provider: "claude" } });
  await bridge.invoke("set_secret", { name: "anthropic_api_key", value: "" });
  await bridge.invoke("set_secret", { name: "serpapi_api_key", value: "" });
  await createAccount(page, "edsger", "correct horse battery");
  await page.getByRole("button", { name: /Add your Anthropic \+ SerpApi keys/ }).waitFor();

  // The SerpApi key reaches the store behind the page's back; the Anthropic key is saved on its card.
  await bridge.invoke("set_secret", { name: "serpapi_api_key", value: "serp-fake" });
  await page.getByRole("navigation").getByRole("button", { name: "Settings", exact: true }).click();
  const anthropicCard = card(page, "anthropic");
  await anthropicCard.getByLabel("Claude (Anthropic) API key").fill("sk-ant-fake");
  await anthropicCard.getByRole("button", { name: "Save key" }).click();
  await anthropicCard.getByText("Key saved to OS keychain. Click Verify to confirm the account.").waitFor();

  await page.getByRole("navigation").getByRole("button", { name: "Dashboard", exact: true }).click();
  await page.getByRole("heading", { name: "Finish setup (1/2 done)" }).waitFor();
  assert.equal(await page.getByRole("button", { name: /Add your Anthropic \+ SerpApi keys/ }).count(), 0);
  assert.deepEqual(pageErrors, []);
  await context.close();
});
