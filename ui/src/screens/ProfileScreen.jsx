import { useRef, useState } from "react";
import { api, invokeCommand } from "../api.js";
import {
  RESUME_DIALOG_OPTIONS,
  addSkill,
  asList,
  canExtractPasted,
  errorText,
  isRecord,
  mergeExtractedProfile,
  removeSkill,
  replaceExperienceField,
  textOf,
} from "./profileLogic.js";
import "./screens.css";

// The window shell's native file-open dialog: resolves to the chosen file's
// path, or to null when the user cancels.
function openFileDialog(options) {
  return invokeCommand("plugin:dialog|open", { options });
}

const CONTACT_FIELDS = [
  ["name", "Name"],
  ["email", "Email"],
  ["phone", "Phone"],
  ["location", "Location"],
];

export default function ProfileScreen({ session, profile: savedProfile, onSaved }) {
  const [profile, setProfile] = useState(savedProfile ?? null);
  const [pasted, setPasted] = useState("");
  const [linkedin, setLinkedin] = useState("");
  const [busy, setBusy] = useState(null);
  const [error, setError] = useState("");
  const [newSkill, setNewSkill] = useState("");
  // The merge must see the profile as it is when the reply arrives, edits
  // made during the import included, not as it was when the import started.
  const profileRef = useRef(profile);
  profileRef.current = profile;

  function patchProfile(changes) {
    const current = profileRef.current;
    if (!current) return;
    const next = { ...current, ...changes };
    profileRef.current = next;
    setProfile(next);
  }

  async function extractIntoProfile(text) {
    setError("");
    setBusy("Claude is structuring your profile…");
    try {
      const extraction = await api.extractProfile(text);
      const current = profileRef.current;
      const next = current ? mergeExtractedProfile(current, extraction) : extraction;
      profileRef.current = next;
      setProfile(next);
    } catch (err) {
      setError(errorText(err));
    } finally {
      setBusy(null);
    }
  }

  async function uploadResume() {
    let path;
    try {
      path = await openFileDialog(RESUME_DIALOG_OPTIONS);
    } catch {
      return;
    }
    if (typeof path !== "string" || path === "") return;
    setBusy("Reading file…");
    let text;
    try {
      text = await api.extractFileText(path);
    } catch (err) {
      setError(errorText(err));
      setBusy(null);
      return;
    }
    await extractIntoProfile(text);
  }

  function extractPasted() {
    const text = pasted;
    setPasted("");
    extractIntoProfile(text);
  }

  async function saveReviewedProfile() {
    const current = profileRef.current;
    if (!current) return;
    try {
      await api.saveProfile(session.id, current);
    } catch {
      return;
    }
    onSaved?.(current);
  }

  function onSkillKey(event) {
    if (event.key !== "Enter") return;
    event.preventDefault();
    const next = addSkill(profile?.skills, newSkill);
    if (!next) return;
    patchProfile({ skills: next });
    setNewSkill("");
  }

  const skills = asList(profile?.skills);
  const experience = asList(profile?.experience);

  return (
    <main className="mx-auto max-w-4xl px-6 py-8 space-y-6">
      <h1 className="text-3xl font-bold">Your profile</h1>

      <div className="grid gap-4 md:grid-cols-3">
        <div className="card space-y-3">
          <h2 className="font-semibold">Resume file</h2>
          <p className="text-sm text-muted">PDF or DOCX. Parsed locally, structured by AI.</p>
          <button type="button" className="btn-primary w-full justify-center" disabled={!!busy} onClick={uploadResume}>
            Upload resume
          </button>
        </div>
        <div className="card space-y-3">
          <h2 className="font-semibold">LinkedIn</h2>
          <input
            className="field"
            placeholder="Profile URL (reference only)"
            value={linkedin}
            onChange={(e) => setLinkedin(e.target.value)}
          />
          <p className="text-xs text-muted">
            LinkedIn blocks automated reading of profiles, so the URL is stored for reference — use "Settings &amp;
            Privacy → Get a copy of your data", or select-all + copy your profile page, and paste it below.
          </p>
        </div>
        <div className="card space-y-3">
          <h2 className="font-semibold">Other sources</h2>
          <p className="text-sm text-muted">
            Paste your GitHub profile/READMEs or personal-site bio below — technical skills will be merged in.
          </p>
        </div>
      </div>

      <div className="card space-y-3">
        <label className="label" htmlFor="profile-paste">
          Paste profile text (LinkedIn export, GitHub, bio…)
        </label>
        <textarea
          id="profile-paste"
          className="field font-mono"
          rows={6}
          value={pasted}
          onChange={(e) => setPasted(e.target.value)}
        />
        <button type="button" className="btn-ghost" disabled={!canExtractPasted(pasted, !!busy)} onClick={extractPasted}>
          Extract from pasted text
        </button>
      </div>

      {busy && <p className="text-sm text-cobalt animate-pulse">{busy}</p>}
      {error && <p className="text-sm text-brick">{error}</p>}

      {profile && (
        <section className="card space-y-5">
          <h2 className="text-lg font-semibold">Review &amp; correct — you have the final word</h2>
          <div className="grid gap-4 md:grid-cols-2">
            {CONTACT_FIELDS.map(([key, caption]) => (
              <div key={key}>
                <label className="label" htmlFor={`profile-${key}`}>
                  {caption}
                </label>
                <input
                  id={`profile-${key}`}
                  className="field"
                  value={textOf(profile[key])}
                  onChange={(e) => patchProfile({ [key]: e.target.value })}
                />
              </div>
            ))}
          </div>

          <div>
            <label className="label" htmlFor="profile-summary">
              Summary
            </label>
            <textarea
              id="profile-summary"
              className="field"
              rows={4}
              value={textOf(profile.summary)}
              onChange={(e) => patchProfile({ summary: e.target.value })}
            />
          </div>

          <div>
            <label className="label" htmlFor="profile-new-skill">
              Skills — click ✕ to remove, type to add
            </label>
            <div className="flex flex-wrap gap-2 mb-2">
              {skills.map((skill, i) => (
                <button
                  type="button"
                  key={`${i}-${textOf(skill)}`}
                  className="chip chip-on"
                  onClick={() => patchProfile({ skills: removeSkill(profile.skills, skill) })}
                >
                  {textOf(skill)} ✕
                </button>
              ))}
            </div>
            <input
              id="profile-new-skill"
              className="field"
              placeholder="Add a skill and press Enter…"
              value={newSkill}
              onChange={(e) => setNewSkill(e.target.value)}
              onKeyDown={onSkillKey}
            />
          </div>

          <div className="space-y-3">
            <span className="label">Experience</span>
            {experience.map((entry, i) => {
              const job = isRecord(entry) ? entry : {};
              return (
                <div key={i} className="experience-block space-y-2">
                  <div className="grid grid-cols-2 gap-2">
                    <input
                      className="field"
                      aria-label="Title"
                      value={textOf(job.title)}
                      onChange={(e) =>
                        patchProfile({ experience: replaceExperienceField(profile.experience, i, "title", e.target.value) })
                      }
                    />
                    <input
                      className="field"
                      aria-label="Company"
                      value={textOf(job.company)}
                      onChange={(e) =>
                        patchProfile({
                          experience: replaceExperienceField(profile.experience, i, "company", e.target.value),
                        })
                      }
                    />
                  </div>
                  <div className="text-xs font-mono text-muted">
                    {job.start == null ? "?" : textOf(job.start)} – {job.end == null ? "Present" : textOf(job.end)}
                  </div>
                  {asList(job.achievements).length > 0 && (
                    <ul className="bullet-list text-sm space-y-1">
                      {asList(job.achievements).map((a, j) => (
                        <li key={j}>{textOf(a)}</li>
                      ))}
                    </ul>
                  )}
                </div>
              );
            })}
          </div>

          <button type="button" className="btn-primary" onClick={saveReviewedProfile}>
            Save profile
          </button>
        </section>
      )}
    </main>
  );
}
