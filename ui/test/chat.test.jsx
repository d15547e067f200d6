import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { savedJobsSummaryText } from "../src/screens/chatLogic.js";

const calls = vi.hoisted(() => ({ api: {} }));
vi.mock("../src/api.js", () => ({
  api: new Proxy({}, { get: (_t, name) => (...args) => calls.api[name](...args) }),
  invokeCommand: () => Promise.reject("no dialog here"),
}));

import CareerChatScreen from "../src/screens/CareerChatScreen.jsx";
import { deferred } from "./testSupport.js";

const row = (i, status = "saved", evaluation = { match_score: 90 - i }) => ({
  id: i,
  job_hash: `h${i}`,
  status,
  saved_at: "",
  job_json: JSON.stringify({ title: `Job ${i}`, company: `Co ${i}`, location: "Remote", eval: evaluation }),
});

describe("saved-jobs summary", () => {
  it("formats one line per job", () => {
    const one = {
      status: "saved",
      job_json: JSON.stringify({ title: "Data Engineer", company: "Acme", location: "Remote", eval: { match_score: 82 } }),
    };
    expect(savedJobsSummaryText([one])).toBe("- [saved] Data Engineer @ Acme (Remote; match 82%)");
    expect(savedJobsSummaryText([])).toBe("");
  });

  it("keeps the ten newest of every status and shows ? without a score", () => {
    const rows = Array.from({ length: 12 }, (_, i) => row(i, i === 1 ? "hidden" : "saved"));
    rows[2] = row(2, "applied", null);
    rows[3] = row(3, "saved", { match_score: null });
    const lines = savedJobsSummaryText(rows).split("\n");
    expect(lines).toHaveLength(10);
    expect(lines[0]).toBe("- [saved] Job 0 @ Co 0 (Remote; match 90%)");
    expect(lines[1]).toBe("- [hidden] Job 1 @ Co 1 (Remote; match 89%)");
    expect(lines[2]).toBe("- [applied] Job 2 @ Co 2 (Remote; match ?%)");
    expect(lines[3]).toContain("match ?%");
    expect(lines[9]).toContain("Job 9");
  });

  it("fails with the parser's message on a job that is not JSON", () => {
    expect(() => savedJobsSummaryText([{ status: "saved", job_json: "{oops" }])).toThrow(SyntaxError);
  });
});

const session = { id: 3, username: "ada" };
const profile = { name: "Ada" };
const prefs = { locations: ["Remote"] };
const reply = (text, provider = "xai", notes = []) => ({ reply: text, provider_used: provider, model_used: "m", fallback_notes: notes });

let history;
beforeEach(() => {
  history = [];
  calls.api = {
    getChatProviders: vi.fn(async () => [
      { id: "anthropic", model: "claude-sonnet-4-6", enabled: true, verified: false },
      { id: "openai", model: "gpt-4o-mini", enabled: false, verified: false },
      { id: "xai", model: "grok-4", enabled: true, verified: true },
    ]),
    listChatMessages: vi.fn(async () => history),
    appendChatMessage: vi.fn(async () => null),
    listSavedJobs: vi.fn(async () => [row(0)]),
    careerChat: vi.fn(),
    clearChat: vi.fn(async () => null),
  };
});
afterEach(cleanup);

async function open(props = {}) {
  const go = vi.fn();
  await act(async () => render(<CareerChatScreen session={session} profile={profile} prefs={prefs} go={go} {...props} />));
  return go;
}
const input = () => screen.getByPlaceholderText("e.g. Rewrite my summary to target senior automation roles…");
const bubbles = () => [...document.querySelectorAll(".chat-bubble")].map((b) => b.textContent);

describe("CareerChatScreen", () => {
  it("asks for a profile first", async () => {
    const go = await open({ profile: null });
    expect(screen.getByText(/Career chat is grounded in your profile/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Set up profile" }));
    expect(go).toHaveBeenCalledWith("profile");
    expect(calls.api.listChatMessages).not.toHaveBeenCalled();
  });

  it("loads the history and offers only enabled providers, numbered while nothing is pinned", async () => {
    history = [
      { role: "user", content: "Hi", provider: "" },
      { role: "assistant", content: "<b>Hello</b>\nthere", provider: "anthropic" },
    ];
    await open();
    expect(bubbles()).toEqual(["Hi", "Claude<b>Hello</b>\nthere"]);
    expect(document.querySelector(".chat-bubble b")).toBeNull();
    expect(screen.getByTitle("Pin Claude (claude-sonnet-4-6) for this conversation").textContent).toBe("1Claude");
    expect(screen.getByTitle("Pin Grok (grok-4) for this conversation").textContent).toBe("2Grok ✓");
    expect(screen.queryByTitle(/Pin OpenAI/)).toBeNull();
    fireEvent.click(screen.getByTitle(/Pin Grok/));
    expect(screen.getByTitle(/Pin Grok/).textContent).toBe("Grok ✓");
  });

  it("sends in order, shows the reply and notes, and passes the pin", async () => {
    const answer = deferred();
    calls.api.careerChat.mockReturnValue(answer.promise);
    await open();
    fireEvent.click(screen.getByTitle(/Pin Grok/));
    fireEvent.change(input(), { target: { value: "  What next?  " } });
    await act(async () => fireEvent.keyDown(input(), { key: "Enter" }));
    expect(input().value).toBe("");
    expect(screen.getByText("Grok is thinking…")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Send" }).disabled).toBe(true);
    fireEvent.change(input(), { target: { value: "second" } });
    await act(async () => fireEvent.keyDown(input(), { key: "Enter" }));
    expect(calls.api.appendChatMessage).toHaveBeenCalledTimes(1);

    await act(async () => answer.resolve(reply("Apply to Job 0.", "xai", ["anthropic: API error — trying next provider"])));
    expect(calls.api.appendChatMessage.mock.calls).toEqual([
      [3, "user", "What next?", ""],
      [3, "assistant", "Apply to Job 0.", "xai"],
    ]);
    expect(calls.api.careerChat).toHaveBeenCalledWith(
      [{ role: "user", content: "What next?" }],
      profile,
      prefs,
      "- [saved] Job 0 @ Co 0 (Remote; match 90%)",
      "xai",
    );
    expect(bubbles()).toEqual(["What next?", "GrokApply to Job 0."]);
    expect(screen.getByText("anthropic: API error — trying next provider")).toBeTruthy();

    calls.api.careerChat.mockResolvedValueOnce(reply("Sure."));
    fireEvent.change(input(), { target: { value: "more" } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Send" })));
    expect(screen.queryByText(/trying next provider/)).toBeNull();
    expect(calls.api.careerChat.mock.calls[1][0]).toHaveLength(3);
  });

  it.each([
    ["the answer fails", "careerChat", "Every enabled provider failed:\nanthropic: API error — trying next provider"],
    ["storing the reply fails", "appendReply", "database is locked"],
    ["a saved job is not JSON", "summary", null],
  ])("rolls back to the question when %s", async (_name, failing, message) => {
    if (failing === "careerChat") calls.api.careerChat.mockRejectedValue(message);
    else calls.api.careerChat.mockResolvedValue(reply("Shown then gone"));
    if (failing === "appendReply") {
      calls.api.appendChatMessage.mockImplementation(async (_u, role) => {
        if (role === "assistant") throw message;
        return null;
      });
    }
    if (failing === "summary") calls.api.listSavedJobs.mockResolvedValue([{ status: "saved", job_json: "{not json" }]);
    await open();
    fireEvent.change(input(), { target: { value: "Question" } });
    await act(async () => fireEvent.keyDown(input(), { key: "Enter" }));
    expect(bubbles()).toEqual(["Question"]);
    const card = document.querySelector(".chat-error");
    expect(card).not.toBeNull();
    if (message) expect(card.textContent).toBe(message);
    else expect(card.textContent).toMatch(/JSON/);
    expect(input().value).toBe("");
    expect(screen.getByRole("button", { name: "Send" }).disabled).toBe(true);
    fireEvent.change(input(), { target: { value: "again" } });
    expect(screen.getByRole("button", { name: "Send" }).disabled).toBe(false);
  });

  it("sends with Enter and suggestions even without enabled providers; Shift+Enter and blanks send nothing", async () => {
    calls.api.getChatProviders.mockResolvedValue([{ id: "anthropic", model: "m", enabled: false, verified: false }]);
    calls.api.careerChat.mockRejectedValue("No AI providers are enabled. Open Settings → AI providers.");
    const go = await open();
    expect(screen.getByText(/No AI providers enabled yet\./)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add and verify one in Settings" }));
    expect(go).toHaveBeenCalledWith("settings");

    fireEvent.change(input(), { target: { value: "   " } });
    await act(async () => fireEvent.keyDown(input(), { key: "Enter" }));
    const shift = fireEvent.keyDown(input(), { key: "Enter", shiftKey: true });
    expect(shift).toBe(true);
    expect(calls.api.appendChatMessage).not.toHaveBeenCalled();

    fireEvent.change(input(), { target: { value: "hello" } });
    expect(screen.getByRole("button", { name: "Send" }).disabled).toBe(true);
    await act(async () => fireEvent.click(screen.getByText("Draft a cover letter for my top saved job.")));
    expect(calls.api.appendChatMessage).toHaveBeenCalledWith(3, "user", "Draft a cover letter for my top saved job.", "");
    expect(screen.getByText("No AI providers are enabled. Open Settings → AI providers.")).toBeTruthy();
    expect(bubbles()).toEqual(["Draft a cover letter for my top saved job."]);
  });

  it("opens empty and silent when the providers or the history cannot be loaded", async () => {
    calls.api.getChatProviders.mockRejectedValue("unexpected end of input at line 1 column 5");
    calls.api.listChatMessages.mockRejectedValue("poisoned lock: another task failed inside");
    await open();
    expect(bubbles()).toEqual([]);
    expect(screen.getByText(/No AI providers enabled yet\./)).toBeTruthy();
    expect(screen.queryByText(/poisoned lock|unexpected end/)).toBeNull();
    expect(document.querySelector(".chat-error")).toBeNull();
  });

  it("clears the chat only when the core did", async () => {
    history = [{ role: "user", content: "Old", provider: "" }];
    await open();
    calls.api.clearChat.mockRejectedValueOnce("locked");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Clear chat" })));
    expect(bubbles()).toEqual(["Old"]);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Clear chat" })));
    expect(calls.api.clearChat).toHaveBeenCalledWith(3);
    expect(bubbles()).toEqual([]);
    expect(screen.queryByRole("button", { name: "Clear chat" })).toBeNull();
    expect(screen.getByText(CHAT_FIRST_SUGGESTION)).toBeTruthy();
  });

  it.each([
    ["answers", (answer) => answer.resolve(reply("Late answer"))],
    ["fails", (answer) => answer.reject("Every enabled provider failed")],
  ])("after Clear chat, a question from before the clear that %s leaves no trace", async (_name, settle) => {
    history = [{ role: "user", content: "Old", provider: "" }];
    const answer = deferred();
    calls.api.careerChat.mockReturnValue(answer.promise);
    await open();
    fireEvent.change(input(), { target: { value: "Pending question" } });
    await act(async () => fireEvent.keyDown(input(), { key: "Enter" }));
    expect(bubbles()).toEqual(["Old", "Pending question"]);

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Clear chat" })));
    expect(bubbles()).toEqual([]);
    expect(screen.queryByText("Trying providers in priority order…")).toBeNull();

    await act(async () => settle(answer));
    expect(bubbles()).toEqual([]);
    expect(document.querySelector(".chat-error")).toBeNull();
    expect(calls.api.appendChatMessage.mock.calls).toEqual([[3, "user", "Pending question", ""]]);
    expect(calls.api.appendChatMessage.mock.invocationCallOrder[0]).toBeLessThan(calls.api.clearChat.mock.invocationCallOrder[0]);

    calls.api.careerChat.mockResolvedValueOnce(reply("Fresh answer"));
    fireEvent.change(input(), { target: { value: "New question" } });
    await act(async () => fireEvent.keyDown(input(), { key: "Enter" }));
    expect(bubbles()).toEqual(["New question", "GrokFresh answer"]);
    expect(calls.api.careerChat.mock.calls.at(-1)[0]).toEqual([{ role: "user", content: "New question" }]);
  });

  it("sends Clear chat only after the question's store call has answered", async () => {
    const stored = deferred();
    calls.api.appendChatMessage.mockReturnValueOnce(stored.promise);
    calls.api.careerChat.mockResolvedValue(reply("Never shown"));
    await open();
    fireEvent.change(input(), { target: { value: "Question" } });
    await act(async () => fireEvent.keyDown(input(), { key: "Enter" }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Clear chat" })));
    expect(calls.api.clearChat).not.toHaveBeenCalled();
    await act(async () => stored.resolve(null));
    expect(calls.api.clearChat).toHaveBeenCalledWith(3);
    expect(bubbles()).toEqual([]);
    expect(calls.api.appendChatMessage).toHaveBeenCalledTimes(1);
  });

  it("keeps the pending exchange when Clear chat fails", async () => {
    const answer = deferred();
    calls.api.careerChat.mockReturnValue(answer.promise);
    calls.api.clearChat.mockRejectedValueOnce("locked");
    await open();
    fireEvent.change(input(), { target: { value: "Question" } });
    await act(async () => fireEvent.keyDown(input(), { key: "Enter" }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Clear chat" })));
    await act(async () => answer.resolve(reply("Kept answer")));
    expect(bubbles()).toEqual(["Question", "GrokKept answer"]);
    expect(calls.api.appendChatMessage).toHaveBeenLastCalledWith(3, "assistant", "Kept answer", "xai");
  });
});

const CHAT_FIRST_SUGGESTION = "Which of my saved jobs should I apply to first, and why?";
