/*
 * Builds the career chat's system prompt from the fixed assistant text, then the profile,
 * preferences and saved-jobs summary, each added verbatim under its heading.
 */
#include "chat/career_prompt.hpp"

namespace razide::chat {

std::string career_system_prompt(std::string_view profile_json, std::string_view prefs_json,
                                 std::string_view saved_jobs_summary) {
  // An empty summary is replaced so the last heading never ends bare.
  const std::string_view summary = saved_jobs_summary.empty() ? std::string_view("(none yet)") : saved_jobs_summary;
  std::string prompt(kCareerAssistantPrompt);
  prompt += "\n\n=== CANDIDATE PROFILE ===\n";
  prompt += profile_json;
  prompt += "\n\n=== PREFERENCES ===\n";
  prompt += prefs_json;
  prompt += "\n\n=== SAVED JOBS ===\n";
  prompt += summary;
  return prompt;
}

}  // namespace razide::chat
