import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { moveProvider } from "../src/screens/settingsLogic.js";

const calls = vi.hoisted(() => ({ api: {} }));
vi.mock("../src/api.js", () => ({
  api: new Proxy({}, { get: (_t, name) => (...args) => calls.api[name](...args) }),
  invokeCommand: () => Promise.reject("no dialog here"),
}));

import SettingsScreen from "../src/screens/SettingsScreen.jsx";
import { deferred } from "./testSupport.js";

const p = (id, enabled = false, verified = false, model = `${id}-model`) => ({ id, model, enabled, verified });
const STORED_SETTINGS = {
  claude_model: "claude-sonnet-4-6",
  min_results: "8",
  ollama_model: "llama3.1",
  ollama_url: "http://localhost:11434",
  provider: "claude",
};

let status;
let stored;
beforeEach(() => {
  status = { anthropic_api_key: false, google_api_key: false, openai_api_key: false, serpapi_api_key: false, xai_api_key: false };
  stored = [p("anthropic", true), p("xai"), p("ollama")];
  calls.api = {
    secretStatus: vi.fn(async () => ({ ...status })),
    getChatProviders: vi.fn(async () => stored),
    getAiSettings: vi.fn(async () => ({ ...STORED_SETTINGS })),
    setChatProviders: vi.fn(async () => null),
    setSecret: vi.fn(async (name, value) => {
      status[name] = value.trim() !== "";
      return null;
    }),
    verifyProvider: vi.fn(),
    setAiSettings: vi.fn(async () => null),
  };
});
afterEach(cleanup);

async function open(props = {}) {
  await act(async () => render(<SettingsScreen onKeysChanged={props.onKeysChanged ?? vi.fn()} />));
}
const card = (id) => within(document.querySelector(`[data-provider="${id}"]`));

describe("moveProvider", () => {
  it.each([
    [0, -1, ["a", "b", "c"]],
    [2, 1, ["a", "b", "c"]],
    [0, 1, ["b", "a", "c"]],
    [2, -1, ["a", "c", "b"]],
  ])("index %i by %i", (index, delta, ids) => {
    const list = ["a", "b", "c"].map((id) => p(id));
    const moved = moveProvider(list, index, delta);
    expect(moved.map((e) => e.id)).toEqual(ids);
    expect(list.map((e) => e.id)).toEqual(["a", "b", "c"]);
    expect(moved === list).toBe(ids.join() === "a,b,c");
  });
});

describe("SettingsScreen", () => {
  it("loads in order and opens with a provider id it does not know", async () => {
    stored = [p("mistral", true, true), p("anthropic", true)];
    await open();
    expect(calls.api.secretStatus.mock.invocationCallOrder[0]).toBeLessThan(calls.api.getChatProviders.mock.invocationCallOrder[0]);
    expect(calls.api.getChatProviders.mock.invocationCallOrder[0]).toBeLessThan(calls.api.getAiSettings.mock.invocationCallOrder[0]);
    expect(card("mistral").getByText("mistral")).toBeTruthy();
    expect(card("mistral").getByText("Verified ✓")).toBeTruthy();
    expect(card("mistral").queryByText("Save key")).toBeNull();
    expect(card("anthropic").getByText("Claude (Anthropic)")).toBeTruthy();
  });

  it("stops loading at the first failure and keeps the defaults", async () => {
    calls.api.getChatProviders.mockRejectedValue("stored list does not decode");
    await open();
    expect(calls.api.getAiSettings).not.toHaveBeenCalled();
    expect(document.querySelector("[data-provider]")).toBeNull();
    expect(screen.getByRole("button", { name: "Claude" }).className).toContain("chip-on");
    expect(screen.getByLabelText("Minimum strong matches before fallback").value).toBe("8");
    expect(screen.queryByText("stored list does not decode")).toBeNull();
  });

  it("reorders and persists, but the end buttons save nothing", async () => {
    const onKeysChanged = vi.fn();
    await open({ onKeysChanged });
    await act(async () => fireEvent.click(card("anthropic").getByLabelText("Higher priority")));
    await act(async () => fireEvent.click(card("ollama").getByLabelText("Lower priority")));
    expect(calls.api.setChatProviders).not.toHaveBeenCalled();
    await act(async () => fireEvent.click(card("ollama").getByLabelText("Higher priority")));
    expect(calls.api.setChatProviders).toHaveBeenCalledWith([p("anthropic", true), p("ollama"), p("xai")]);
    expect(onKeysChanged).toHaveBeenCalledTimes(1);
    expect(card("ollama").getByText("#2")).toBeTruthy();
  });

  it("saves a key without showing it, refreshes the setup status, then verifies it (success and failure)", async () => {
    const onKeysChanged = vi.fn();
    await open({ onKeysChanged });
    const input = card("xai").getByLabelText("Grok (xAI) API key");
    expect(input.type).toBe("password");
    const verify = card("xai").getByRole("button", { name: "Verify" });
    expect(verify.disabled).toBe(true);
    fireEvent.change(input, { target: { value: "  xai-secret  " } });
    await act(async () => fireEvent.click(card("xai").getByRole("button", { name: "Save key" })));
    expect(calls.api.setSecret).toHaveBeenCalledWith("xai_api_key", "xai-secret");
    expect(input.value).toBe("");
    expect(input.placeholder).toBe("•••••• key saved — paste to replace");
    expect(card("xai").getByText("Key saved — not verified")).toBeTruthy();
    expect(card("xai").getByText("Key saved to OS keychain. Click Verify to confirm the account.").className).toContain("text-moss");
    expect(document.body.textContent).not.toContain("xai-secret");
    expect(onKeysChanged).toHaveBeenCalledTimes(1);
    expect(calls.api.secretStatus.mock.invocationCallOrder.at(-1)).toBeLessThan(onKeysChanged.mock.invocationCallOrder[0]);

    const reply = deferred();
    calls.api.verifyProvider.mockReturnValueOnce(reply.promise);
    fireEvent.click(verify);
    expect(card("xai").getByRole("button", { name: "Verifying…" })).toBeTruthy();
    for (const b of screen.getAllByRole("button", { name: /^Verify/ })) expect(b.disabled).toBe(true);
    await act(async () => reply.resolve("Connected — xai responded via model xai-model."));
    expect(calls.api.verifyProvider).toHaveBeenCalledWith(p("xai"));
    expect(card("xai").getByText("Verified ✓")).toBeTruthy();
    expect(card("xai").getByLabelText("Enabled").checked).toBe(true);
    expect(calls.api.setChatProviders).toHaveBeenLastCalledWith([p("anthropic", true), p("xai", true, true), p("ollama")]);

    calls.api.verifyProvider.mockRejectedValueOnce("Incorrect API key provided");
    await act(async () => fireEvent.click(card("xai").getByRole("button", { name: "Verify" })));
    expect(card("xai").getByText("Incorrect API key provided").className).toContain("text-brick");
    expect(card("xai").queryByText("Verified ✓")).toBeNull();
    expect(calls.api.setChatProviders).toHaveBeenLastCalledWith([p("anthropic", true), p("xai", true, false), p("ollama")]);
  });

  it("drops the verified mark while a model is typed and saves the list when the field is left", async () => {
    stored = [p("anthropic", true, true)];
    await open();
    const model = card("anthropic").getByLabelText("Claude (Anthropic) model");
    fireEvent.change(model, { target: { value: "claude-opus-4" } });
    expect(card("anthropic").queryByText("Verified ✓")).toBeNull();
    expect(calls.api.setChatProviders).not.toHaveBeenCalled();
    await act(async () => fireEvent.blur(model));
    expect(calls.api.setChatProviders).toHaveBeenCalledWith([p("anthropic", true, false, "claude-opus-4")]);
  });

  it("stores the Enabled switch at once and keeps Save key disabled for blank input", async () => {
    const onKeysChanged = vi.fn();
    await open({ onKeysChanged });
    const save = card("xai").getByRole("button", { name: "Save key" });
    fireEvent.change(card("xai").getByLabelText("Grok (xAI) API key"), { target: { value: "   " } });
    expect(save.disabled).toBe(true);
    await act(async () => fireEvent.click(card("xai").getByLabelText("Enabled")));
    expect(calls.api.setChatProviders).toHaveBeenCalledWith([p("anthropic", true), p("xai", true), p("ollama")]);
    expect(document.querySelector('[data-provider="xai"]').className).toContain("provider-card-on");
    await act(async () => fireEvent.click(card("anthropic").getByLabelText("Enabled")));
    expect(calls.api.setChatProviders).toHaveBeenLastCalledWith([p("anthropic"), p("xai", true), p("ollama")]);
    expect(onKeysChanged).toHaveBeenCalledTimes(2);
    expect(calls.api.setSecret).not.toHaveBeenCalled();
  });

  it("lets Ollama verify without a key", async () => {
    await open();
    expect(document.querySelector('[data-provider="ollama"] input[type="password"]')).toBeNull();
    expect(document.querySelector('[data-provider="xai"] input[type="password"]')).not.toBeNull();
    expect(card("ollama").getByText("Runs locally via Ollama — fully private, no key needed.")).toBeTruthy();
    expect(card("ollama").getByRole("button", { name: "Verify" }).disabled).toBe(false);
  });

  it("saves the search settings in order and keeps hidden Ollama values", async () => {
    const onKeysChanged = vi.fn();
    await open({ onKeysChanged });
    fireEvent.click(screen.getByRole("button", { name: "Ollama (local)" }));
    fireEvent.change(screen.getByLabelText("Ollama URL"), { target: { value: "http://127.0.0.1:9999" } });
    fireEvent.click(screen.getByRole("button", { name: "Claude" }));
    expect(screen.queryByLabelText("Ollama URL")).toBeNull();
    fireEvent.change(screen.getByLabelText("Minimum strong matches before fallback"), { target: { value: "50" } });
    fireEvent.change(screen.getByLabelText(/SerpApi key/), { target: { value: " serp-1 " } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save settings" })));
    expect(calls.api.setSecret).toHaveBeenCalledWith("serpapi_api_key", "serp-1");
    expect(calls.api.setAiSettings).toHaveBeenCalledWith({
      ...STORED_SETTINGS,
      provider: "claude",
      ollama_url: "http://127.0.0.1:9999",
      min_results: "50",
    });
    expect(calls.api.setSecret.mock.invocationCallOrder[0]).toBeLessThan(calls.api.setAiSettings.mock.invocationCallOrder[0]);
    expect(screen.getByLabelText(/SerpApi key/).value).toBe("");
    expect(screen.getByText("— configured ✓")).toBeTruthy();
    expect(screen.getByText("Saved. Keys live in your OS keychain — never in files.")).toBeTruthy();
    expect(onKeysChanged).toHaveBeenCalledTimes(1);

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save settings" })));
    expect(calls.api.setSecret).toHaveBeenCalledTimes(1);
  });

  it("keeps the job-search fields and Save settings disabled until the stored settings are on screen", async () => {
    const settingsReply = deferred();
    calls.api.getAiSettings.mockReturnValue(settingsReply.promise);
    await open();
    const save = screen.getByRole("button", { name: "Save settings" });
    const minimum = screen.getByLabelText("Minimum strong matches before fallback");
    const controls = [save, minimum, screen.getByRole("button", { name: "Claude" }), screen.getByRole("button", { name: "Ollama (local)" })];
    for (const control of controls) expect(control.disabled).toBe(true);
    fireEvent.click(save);
    expect(calls.api.setAiSettings).not.toHaveBeenCalled();

    const storedSettings = { ...STORED_SETTINGS, provider: "ollama", claude_model: "claude-opus-4", min_results: "12", ollama_model: "qwen3" };
    await act(async () => settingsReply.resolve(storedSettings));
    for (const control of controls) expect(control.disabled).toBe(false);
    expect(minimum.value).toBe("12");
    expect(screen.getByLabelText("Ollama model").value).toBe("qwen3");
    await act(async () => fireEvent.click(save));
    expect(calls.api.setAiSettings).toHaveBeenCalledWith(storedSettings);
  });

  it("never enables Save settings when the stored settings could not be read", async () => {
    calls.api.getAiSettings.mockRejectedValue("database is locked");
    await open();
    expect(screen.getByRole("button", { name: "Save settings" }).disabled).toBe(true);
  });

  it("shows nothing for a failed save and keeps the typed key", async () => {
    const onKeysChanged = vi.fn();
    calls.api.setAiSettings.mockRejectedValue("database is locked");
    await open({ onKeysChanged });
    fireEvent.change(screen.getByLabelText(/SerpApi key/), { target: { value: "serp-2" } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save settings" })));
    expect(screen.getByLabelText(/SerpApi key/).value).toBe("serp-2");
    expect(screen.queryByText(/Saved\./)).toBeNull();
    expect(screen.queryByText("database is locked")).toBeNull();
    expect(onKeysChanged).not.toHaveBeenCalled();
  });
});
