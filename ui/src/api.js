// The command layer: the only code that touches the window shell's bridge.

export function invokeCommand(name, args = {}, options) {
  const bridge = globalThis.window?.__RAZIDE__;
  if (!bridge || typeof bridge.invoke !== 'function') {
    return Promise.reject('The application bridge is not available.');
  }
  return options === undefined ? bridge.invoke(name, args) : bridge.invoke(name, args, options);
}

const json = (value) => JSON.stringify(value);

// A stored document comes back as JSON text; null or "" means none stored.
function parseStored(text) {
  if (text === null || text === undefined || text === '') return null;
  return JSON.parse(text);
}

export const api = {
  register: (username, password) => invokeCommand('register_user', { username, password }),
  login: (username, password) => invokeCommand('login_user', { username, password }),
  listUsers: () => invokeCommand('list_users'),
  saveProfile: (userId, profile) => invokeCommand('save_profile', { userId, dataJson: json(profile) }),
  getProfile: (userId) => invokeCommand('get_profile', { userId }).then(parseStored),
  savePrefs: (userId, prefs) => invokeCommand('save_preferences', { userId, prefsJson: json(prefs) }),
  getPrefs: (userId) => invokeCommand('get_preferences', { userId }).then(parseStored),
  extractFileText: (path) => invokeCommand('extract_file_text', { path }),
  extractProfile: (sourceText) => invokeCommand('ai_extract_profile', { sourceText }),
  buildQueries: (profile, prefs) =>
    invokeCommand('ai_build_queries', { profileJson: json(profile), prefsJson: json(prefs) }),
  evaluateJobs: (profile, prefs, jobs) =>
    invokeCommand('ai_evaluate_jobs', { profileJson: json(profile), prefsJson: json(prefs), jobs }),
  fallbackPlan: (profile, prefs, tried, found) =>
    invokeCommand('ai_fallback_plan', { profileJson: json(profile), prefsJson: json(prefs), tried, found }),
  searchJobs: (query, location, sourceQuery) => invokeCommand('search_jobs', { query, location, sourceQuery }),
  saveJob: (userId, jobHash, jobJson) => invokeCommand('save_job', { userId, jobHash, jobJson }),
  listSavedJobs: (userId) => invokeCommand('list_saved_jobs', { userId }),
  setJobStatus: (id, status) => invokeCommand('set_job_status', { id, status }),
  recordSearch: (userId, summaryJson) => invokeCommand('record_search', { userId, summaryJson }),
  recentSearches: (userId, limit = 5) => invokeCommand('recent_searches', { userId, limit }),
  getChatProviders: () => invokeCommand('get_chat_providers'),
  setChatProviders: (providers) => invokeCommand('set_chat_providers', { providers }),
  verifyProvider: (provider) => invokeCommand('verify_provider', { provider }),
  careerChat: (messages, profile, prefs, summary, preferred) =>
    invokeCommand('career_chat', {
      messages: messages.map(({ role, content }) => ({ role, content })),
      profileJson: json(profile),
      prefsJson: json(prefs),
      savedJobsSummary: summary,
      preferred,
    }),
  appendChatMessage: (userId, role, content, provider) =>
    invokeCommand('append_chat_message', { userId, role, content, provider }),
  listChatMessages: (userId) => invokeCommand('list_chat_messages', { userId }),
  clearChat: (userId) => invokeCommand('clear_chat', { userId }),
  setSecret: (name, value) => invokeCommand('set_secret', { name, value }),
  secretStatus: () => invokeCommand('secret_status'),
  getAiSettings: () => invokeCommand('get_ai_settings'),
  setAiSettings: (settings) => invokeCommand('set_ai_settings', { settings }),
};
