// Profile import end to end: pasted text goes through the real core to a fake
// Anthropic Messages server, the structured profile is reviewed, merged with a
// second import, and saved into the core's store.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import {
  bridgeHasCommands,
  createAccount,
  launchBrowser,
  openApp,
  pageInvoke,
  startDevbridge,
  startFakeAnthropic,
} from "./harness.js";

const NEEDED = ["register_user", "set_secret", "ai_extract_profile", "save_profile", "get_profile"];

const FIRST = {
  name: "Ada Lovelace",
  email: "ada@example.com",
  phone: null,
  location: "London",
  links: ["https://github.com/ada"],
  summary: "Engineer who builds analytical engines.",
  skills: ["SQL", "Excel", "Python"],
  experience: [
    { title: "Lead Engineer", company: "Engines Ltd", start: "Jan 2020", end: null, achievements: ["Cut run time by 60%"] },
    { title: "Engineer", company: "Babbage & Co", start: null, end: "Dec 2019", achievements: [] },
  ],
  education: [],
  certifications: [],
  seniority_estimate: "senior",
  primary_disciplines: ["Data"],
};
const SECOND = {
  name: "Somebody Else",
  email: null,
  phone: "+44 20 0000",
  location: null,
  links: [],
  summary: "",
  skills: ["SQL", "Kubernetes"],
  experience: [{ title: "Intern", company: "Elsewhere", start: "2010", end: "2011", achievements: [] }],
  education: [{ degree: "BSc", institution: "UCL", year: "2012" }],
  certifications: ["CKA"],
  seniority_estimate: "staff+",
  primary_disciplines: ["Platform"],
};

const pasteOf = (marker) => `   ${marker} ${"resume words ".repeat(12)}   `;

let bridge;
let fake;
let browser;

before(async () => {
  fake = await startFakeAnthropic(({ kind, user }) => {
    if (kind !== "profile") return { status: 400, message: `unexpected prompt ${kind}` };
    if (user.includes("FIRST")) return FIRST;
    if (user.includes("SECOND")) return `Here you go:\n\`\`\`json\n${JSON.stringify(SECOND)}\n\`\`\``;
    return { error: "not_a_profile" };
  });
  bridge = await startDevbridge({ endpoints: { anthropic: fake.url } });
  assert.ok(await bridgeHasCommands(bridge, NEEDED), "the devbridge answers every command these flows use");
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await bridge?.stop();
  await fake?.stop();
});

test("paste, extract, merge a second import, edit and save", async (t) => {
  const { page, pageErrors } = await openApp(browser, bridge);
  await createAccount(page, "ada", "correct horse battery");
  await pageInvoke(page, "set_secret", { name: "anthropic_api_key", value: "sk-ant-test" });
  await page.getByRole("navigation").getByRole("button", { name: "Profile", exact: true }).click();
  await page.getByRole("heading", { name: "Your profile" }).waitFor();

  const area = page.getByLabel("Paste profile text (LinkedIn export, GitHub, bio…)");
  const extract = page.getByRole("button", { name: "Extract from pasted text" });
  await area.fill(`  ${"a".repeat(99)}  `);
  assert.equal(await extract.isDisabled(), true);

  const first = pasteOf("FIRST");
  await area.fill(first);
  await extract.click();
  await page.getByRole("heading", { name: "Review & correct — you have the final word" }).waitFor();
  assert.equal(fake.requests.at(-1).user, first, "the pasted text reaches the model untrimmed");
  assert.equal(await area.inputValue(), "");
  assert.equal(await page.getByLabel("Name").inputValue(), "Ada Lovelace");
  assert.equal(await page.getByLabel("Phone").inputValue(), "");
  assert.equal(await page.getByText("? – Dec 2019").count(), 1);
  assert.equal(await page.getByText("Jan 2020 – Present").count(), 1);

  await page.getByPlaceholder("Profile URL (reference only)").fill("https://www.linkedin.com/in/ada-lovelace");
  await page.getByLabel("Name").fill("Ada King");
  await page.getByLabel("Title").first().fill("Principal Engineer");
  await page.getByRole("button", { name: "Excel ✕" }).click();
  const skill = page.getByPlaceholder("Add a skill and press Enter…");
  await skill.fill("Rust");
  await skill.press("Enter");
  await skill.fill(" SQL ");
  await skill.press("Enter");
  assert.equal(await skill.inputValue(), " SQL ", "a skill already present is not added again");

  await area.fill(pasteOf("SECOND"));
  await extract.click();
  await page.getByRole("button", { name: "Kubernetes ✕" }).waitFor();
  assert.equal(await page.getByLabel("Name").inputValue(), "Ada King");
  assert.equal(await page.getByLabel("Phone").inputValue(), "+44 20 0000");
  assert.equal(await page.getByLabel("Title").first().inputValue(), "Principal Engineer");
  const chips = await page.locator(".chip-on").allTextContents();
  assert.deepEqual(chips, ["SQL ✕", "Python ✕", "Rust ✕", "Kubernetes ✕"]);

  await area.fill(pasteOf("THIRD"));
  await extract.click();
  await page.getByText("That text doesn't look like a professional profile. Check the file or paste the text directly.").waitFor();
  assert.equal(await page.getByLabel("Name").inputValue(), "Ada King");

  await page.getByRole("button", { name: "Save profile" }).click();
  await page.getByRole("heading", { name: "What are you looking for?" }).waitFor();
  const session = await pageInvoke(page, "login_user", { username: "ada", password: "correct horse battery" });
  const saved = JSON.parse(await pageInvoke(page, "get_profile", { userId: session.id }));
  assert.equal(saved.name, "Ada King");
  assert.equal(saved.phone, "+44 20 0000");
  assert.equal(saved.summary, "Engineer who builds analytical engines.");
  assert.equal(saved.seniority_estimate, "staff+");
  assert.deepEqual(saved.skills, ["SQL", "Python", "Rust", "Kubernetes"]);
  assert.deepEqual(saved.links, ["https://github.com/ada"]);
  assert.deepEqual(saved.certifications, ["CKA"]);
  assert.deepEqual(saved.education, SECOND.education);
  assert.deepEqual(
    saved.experience.map((e) => e.title),
    ["Principal Engineer", "Engineer"],
  );
  assert.equal(JSON.stringify(saved).includes("linkedin.com/in"), false, "the LinkedIn address is never saved");

  await page.getByRole("navigation").getByRole("button", { name: "Profile", exact: true }).click();
  await page.getByRole("heading", { name: "Review & correct — you have the final word" }).waitFor();
  assert.equal(await page.getByLabel("Name").inputValue(), "Ada King");
  assert.equal(await page.getByPlaceholder("Profile URL (reference only)").inputValue(), "");
  assert.deepEqual(pageErrors, []);
});
