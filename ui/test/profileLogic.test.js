import { describe, expect, it } from "vitest";
import { addSkill, canExtractPasted, mergeExtractedProfile } from "../src/screens/profileLogic.js";

const job = (title, company = "Acme") => ({ title, company, start: "Jan 2020", end: null, achievements: [] });

describe("mergeExtractedProfile", () => {
  it("unites text lists in order, each distinct text once, case-sensitive", () => {
    const merged = mergeExtractedProfile(
      { skills: ["SQL", "sql", "SQL"], links: ["a"], certifications: [], primary_disciplines: ["Data"] },
      { skills: ["SQL", "Excel"], links: ["b", "a"], certifications: ["AWS"], primary_disciplines: ["Data", "ML"] },
    );
    expect(merged.skills).toEqual(["SQL", "sql", "Excel"]);
    expect(merged.links).toEqual(["a", "b"]);
    expect(merged.certifications).toEqual(["AWS"]);
    expect(merged.primary_disciplines).toEqual(["Data", "ML"]);
  });

  it.each([
    ["fewer entries keeps the edited list", [job("Edited lead"), job("B")], [job("X")], ["Edited lead", "B"]],
    ["as many entries keeps the current list", [job("Edited lead")], [job("X")], ["Edited lead"]],
    ["more entries replaces the whole list", [job("Edited lead")], [job("X"), job("Y")], ["X", "Y"]],
  ])("experience: %s", (_name, current, extracted, titles) => {
    const merged = mergeExtractedProfile({ experience: current }, { experience: extracted });
    expect(merged.experience.map((e) => e.title)).toEqual(titles);
  });

  it.each([
    ["empty text on screen wins", "", "Ada", ""],
    ["null on screen takes the import", null, "Ada", "Ada"],
    ["a name on screen wins", "Grace", "Ada", "Grace"],
  ])("name: %s", (_name, mine, theirs, expected) => {
    expect(mergeExtractedProfile({ name: mine }, { name: theirs }).name).toBe(expected);
  });

  it("takes summary only when the screen's is empty, seniority when the import has one", () => {
    expect(mergeExtractedProfile({ summary: "" }, { summary: "New" }).summary).toBe("New");
    expect(mergeExtractedProfile({ summary: "Mine" }, { summary: "New" }).summary).toBe("Mine");
    expect(mergeExtractedProfile({ summary: null }, { summary: "New" }).summary).toBe("New");
    // An empty summary on screen gives way to the import's, even when the import has none.
    expect(JSON.parse(JSON.stringify(mergeExtractedProfile({ summary: "" }, { name: "X" })))).not.toHaveProperty("summary");
    expect(mergeExtractedProfile({ seniority_estimate: "mid" }, { seniority_estimate: "senior" }).seniority_estimate).toBe(
      "senior",
    );
    expect(mergeExtractedProfile({ seniority_estimate: "mid" }, { seniority_estimate: "" }).seniority_estimate).toBe("mid");
    expect(mergeExtractedProfile({ education: [] }, { education: [{ degree: "BSc" }] }).education).toEqual([{ degree: "BSc" }]);
    expect(mergeExtractedProfile({ education: [{ degree: "MSc" }] }, { education: [{ degree: "BSc" }] }).education).toEqual([
      { degree: "MSc" },
    ]);
  });

  it("keeps the screen's key order, passes other keys through and appends missing keys in the fixed order", () => {
    const merged = mergeExtractedProfile(
      { custom: 1, name: "Ada", skills: ["Go"] },
      { location: "Oslo", summary: "S", only_in_import: true, links: ["l"], name: "X" },
    );
    expect(Object.keys(merged)).toEqual([
      "custom",
      "name",
      "skills",
      "links",
      "certifications",
      "experience",
      "summary",
      "location",
      "education",
      "primary_disciplines",
    ]);
    expect(merged.custom).toBe(1);
    expect(merged).not.toHaveProperty("only_in_import");
  });

  it("treats missing or malformed lists as empty instead of failing", () => {
    const merged = mergeExtractedProfile(
      { skills: "Python, SQL", experience: { title: "x" }, education: null },
      { skills: ["Rust"], experience: "none", education: [{ degree: "BA" }] },
    );
    expect(merged.skills).toEqual(["Rust"]);
    expect(merged.experience).toEqual([]);
    expect(merged.education).toEqual([{ degree: "BA" }]);
  });
});

describe("paste and skill rules", () => {
  it("needs 100 characters after trimming", () => {
    expect(canExtractPasted(`   ${"a".repeat(99)}   `, false)).toBe(false);
    expect(canExtractPasted(`   ${"a".repeat(100)}   `, false)).toBe(true);
    expect(canExtractPasted("a".repeat(200), true)).toBe(false);
  });

  it("adds a trimmed new skill and refuses blanks and repeats", () => {
    expect(addSkill(["SQL"], "  Excel ")).toEqual(["SQL", "Excel"]);
    expect(addSkill(["Excel"], "  Excel ")).toBeNull();
    expect(addSkill(["Excel"], "   ")).toBeNull();
    expect(addSkill(undefined, "Go")).toEqual(["Go"]);
  });
});
