import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const calls = vi.hoisted(() => ({ api: {}, invokeCommand: null }));
vi.mock("../src/api.js", () => ({
  api: new Proxy({}, { get: (_t, name) => (...args) => calls.api[name](...args) }),
  invokeCommand: (...args) => calls.invokeCommand(...args),
}));

import ProfileScreen from "../src/screens/ProfileScreen.jsx";
import { deferred } from "./testSupport.js";

const session = { id: 7, username: "ada" };
const long = "x".repeat(120);

beforeEach(() => {
  calls.api = {
    extractProfile: vi.fn(),
    extractFileText: vi.fn(),
    saveProfile: vi.fn(async () => null),
  };
  calls.invokeCommand = vi.fn();
});
afterEach(cleanup);

function paste(text) {
  fireEvent.change(screen.getByLabelText("Paste profile text (LinkedIn export, GitHub, bio…)"), { target: { value: text } });
}

describe("ProfileScreen", () => {
  it("stays usable with a profile whose lists are missing or malformed", async () => {
    const onSaved = vi.fn();
    const profile = { name: null, skills: "SQL, Go", experience: [null, { title: "Dev", achievements: "lots" }, "text"] };
    render(<ProfileScreen session={session} profile={profile} onSaved={onSaved} />);
    expect(screen.getByText("Review & correct — you have the final word")).toBeTruthy();
    expect(screen.getAllByText("? – Present")).toHaveLength(3);
    const skill = screen.getByPlaceholderText("Add a skill and press Enter…");
    fireEvent.change(skill, { target: { value: "Rust" } });
    fireEvent.keyDown(skill, { key: "Enter" });
    expect(screen.getByRole("button", { name: "Rust ✕" })).toBeTruthy();
    fireEvent.change(screen.getAllByLabelText("Title")[2], { target: { value: "Lead" } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save profile" })));
    const saved = calls.api.saveProfile.mock.calls[0][1];
    expect(saved.skills).toEqual(["Rust"]);
    expect(saved.experience[2]).toEqual({ title: "Lead" });
    expect(onSaved).toHaveBeenCalledWith(saved);
  });

  it("enables extraction at 100 trimmed characters and sends the text untrimmed", async () => {
    calls.api.extractProfile.mockResolvedValue({ name: "Ada", skills: [] });
    render(<ProfileScreen session={session} profile={null} />);
    const button = screen.getByRole("button", { name: "Extract from pasted text" });
    paste(`  ${"a".repeat(99)}  `);
    expect(button.disabled).toBe(true);
    const text = `  ${"a".repeat(100)}  `;
    paste(text);
    expect(button.disabled).toBe(false);
    await act(async () => fireEvent.click(button));
    expect(calls.api.extractProfile).toHaveBeenCalledWith(text);
    expect(screen.getByLabelText("Paste profile text (LinkedIn export, GitHub, bio…)").value).toBe("");
    expect(screen.getByLabelText("Name").value).toBe("Ada");
  });

  it("merges into the profile as edited while the import ran", async () => {
    const reply = deferred();
    calls.api.extractProfile.mockReturnValue(reply.promise);
    const profile = { name: "Ada", skills: ["SQL"], experience: [{ title: "Dev", company: "A", achievements: [] }] };
    render(<ProfileScreen session={session} profile={profile} />);
    paste(long);
    fireEvent.click(screen.getByRole("button", { name: "Extract from pasted text" }));
    expect(screen.getByText("Claude is structuring your profile…")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Upload resume" }).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Title"), { target: { value: "Edited" } });
    await act(async () => reply.resolve({ name: "Other", skills: ["Excel"], experience: [{ title: "X", company: "B" }] }));
    expect(screen.getByLabelText("Title").value).toBe("Edited");
    expect(screen.getByLabelText("Name").value).toBe("Ada");
    expect(screen.getByRole("button", { name: "Excel ✕" })).toBeTruthy();
    expect(screen.queryByText("Claude is structuring your profile…")).toBeNull();
  });

  it("shows a failed import's message and keeps the earlier result; the pasted text is not restored", async () => {
    calls.api.extractProfile.mockRejectedValue("That text doesn't look like a professional profile. Check the file or paste the text directly.");
    render(<ProfileScreen session={session} profile={{ name: "Ada", skills: ["SQL"] }} />);
    paste(long);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Extract from pasted text" })));
    expect(screen.getByText(/doesn't look like a professional profile/)).toBeTruthy();
    expect(screen.getByLabelText("Name").value).toBe("Ada");
    expect(screen.getByLabelText("Paste profile text (LinkedIn export, GitHub, bio…)").value).toBe("");
  });

  it("imports a file through the dialog with the Resume filter; a cancelled dialog changes nothing", async () => {
    calls.api.extractProfile.mockRejectedValueOnce("first failure");
    render(<ProfileScreen session={session} profile={null} />);
    paste(long);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Extract from pasted text" })));
    expect(screen.getByText("first failure")).toBeTruthy();

    calls.invokeCommand.mockResolvedValueOnce(null);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Upload resume" })));
    expect(calls.invokeCommand).toHaveBeenCalledWith("plugin:dialog|open", {
      options: { multiple: false, filters: [{ name: "Resume", extensions: ["pdf", "docx", "txt", "md"] }] },
    });
    expect(calls.api.extractFileText).not.toHaveBeenCalled();
    expect(screen.getByText("first failure")).toBeTruthy();

    calls.invokeCommand.mockResolvedValueOnce("/home/ada/cv.pdf");
    calls.api.extractFileText.mockRejectedValueOnce("Very little text found.");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Upload resume" })));
    expect(calls.api.extractFileText).toHaveBeenCalledWith("/home/ada/cv.pdf");
    expect(screen.getByText("Very little text found.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Upload resume" }).disabled).toBe(false);

    calls.invokeCommand.mockResolvedValueOnce("/home/ada/cv.md");
    calls.api.extractFileText.mockResolvedValueOnce("resume text");
    calls.api.extractProfile.mockResolvedValueOnce({ name: "Ada", experience: [{ title: "T", start: null, end: null }] });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Upload resume" })));
    expect(calls.api.extractProfile).toHaveBeenLastCalledWith("resume text");
    expect(screen.queryByText("Very little text found.")).toBeNull();
    expect(screen.getByText("? – Present")).toBeTruthy();
  });

  it("keeps the skill field's text when the skill is already there, and never saves the LinkedIn address", async () => {
    const onSaved = vi.fn();
    render(<ProfileScreen session={session} profile={{ name: "", skills: ["Excel", "SQL"] }} onSaved={onSaved} />);
    fireEvent.change(screen.getByPlaceholderText("Profile URL (reference only)"), {
      target: { value: "https://www.linkedin.com/in/ada" },
    });
    const skill = screen.getByPlaceholderText("Add a skill and press Enter…");
    fireEvent.change(skill, { target: { value: " Excel " } });
    fireEvent.keyDown(skill, { key: "Enter" });
    expect(skill.value).toBe(" Excel ");
    fireEvent.click(screen.getByRole("button", { name: "SQL ✕" }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save profile" })));
    const [userId, saved] = calls.api.saveProfile.mock.calls[0];
    expect(userId).toBe(7);
    expect(saved).toEqual({ name: "", skills: ["Excel"] });
    expect(JSON.stringify(saved)).not.toContain("linkedin");
  });

  it("does not report a failed save", async () => {
    const onSaved = vi.fn();
    calls.api.saveProfile.mockRejectedValue("disk full");
    render(<ProfileScreen session={session} profile={{ name: "Ada" }} onSaved={onSaved} />);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save profile" })));
    expect(onSaved).not.toHaveBeenCalled();
    expect(screen.queryByText("disk full")).toBeNull();
  });
});
