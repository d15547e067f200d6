// Profile documents come from a model's reply or from storage written by
// older builds, so every list is read through asList: a missing or malformed
// list counts as empty instead of breaking the screen or the merge.
export function asList(value) {
  return Array.isArray(value) ? value : [];
}

export function isRecord(value) {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

export function textOf(value) {
  if (value === null || value === undefined) return "";
  return typeof value === "string" ? value : String(value);
}

function isNonEmptyText(value) {
  return typeof value === "string" && value.length > 0;
}

function unionOfTexts(current, extracted) {
  const seen = new Set();
  const out = [];
  for (const entry of [...asList(current), ...asList(extracted)]) {
    if (seen.has(entry)) continue;
    seen.add(entry);
    out.push(entry);
  }
  return out;
}

// Keys the merge decides on; a key that the profile on screen lacks is
// appended in exactly this order.
const MERGED_KEYS = [
  "skills",
  "links",
  "certifications",
  "experience",
  "summary",
  "name",
  "email",
  "phone",
  "location",
  "education",
  "seniority_estimate",
  "primary_disciplines",
];

const UNION_KEYS = new Set(["skills", "links", "certifications", "primary_disciplines"]);
const CONTACT_KEYS = new Set(["name", "email", "phone", "location"]);

function mergedValue(key, current, extraction) {
  const mine = current[key];
  const theirs = extraction[key];
  if (UNION_KEYS.has(key)) return unionOfTexts(mine, theirs);
  if (key === "experience") {
    const a = asList(mine);
    const b = asList(theirs);
    return a.length >= b.length ? a : b;
  }
  if (key === "education") {
    const a = asList(mine);
    return a.length > 0 ? a : asList(theirs);
  }
  if (key === "summary") return isNonEmptyText(mine) ? mine : theirs;
  if (CONTACT_KEYS.has(key)) {
    return mine === null || mine === undefined ? theirs : mine;
  }
  // seniority_estimate: a fresh estimate replaces the old one.
  return isNonEmptyText(theirs) ? theirs : mine;
}

// Merges a new extraction into the profile on screen. The profile on screen
// keeps its key order and every key the merge does not decide on; keys that
// only the extraction has are not taken over.
export function mergeExtractedProfile(current, extraction) {
  const cur = isRecord(current) ? current : {};
  const ext = isRecord(extraction) ? extraction : {};
  const merged = {};
  for (const key of Object.keys(cur)) {
    merged[key] = MERGED_KEYS.includes(key) ? mergedValue(key, cur, ext) : cur[key];
  }
  for (const key of MERGED_KEYS) {
    if (Object.prototype.hasOwnProperty.call(cur, key)) continue;
    const value = mergedValue(key, cur, ext);
    if (value !== undefined) merged[key] = value;
  }
  return merged;
}

export const RESUME_DIALOG_OPTIONS = {
  multiple: false,
  filters: [{ name: "Resume", extensions: ["pdf", "docx", "txt", "md"] }],
};

export const MIN_PASTE_LENGTH = 100;

export function canExtractPasted(text, busy) {
  return !busy && text.trim().length >= MIN_PASTE_LENGTH;
}

export function removeSkill(skills, skill) {
  return asList(skills).filter((s) => s !== skill);
}

// Returns the new skill list, or null when the typed text adds nothing
// (blank or already present), in which case the field keeps its text.
export function addSkill(skills, typed) {
  const skill = typed.trim();
  const list = asList(skills);
  if (!skill || list.includes(skill)) return null;
  return [...list, skill];
}

export function replaceExperienceField(experience, index, field, value) {
  return asList(experience).map((entry, i) => {
    if (i !== index) return entry;
    return { ...(isRecord(entry) ? entry : {}), [field]: value };
  });
}

export function errorText(err) {
  if (typeof err === "string") return err;
  if (err instanceof Error) return err.message;
  return String(err);
}
