#pragma once

namespace razide::store {

// The seven tables, created in this order when missing. Existing tables are left as they are.
inline constexpr const char* kSchemaStatements[] = {
    "CREATE TABLE IF NOT EXISTS users (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  username TEXT NOT NULL UNIQUE,\n"
    "  password_hash TEXT NOT NULL,\n"
    "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
    ")",
    "CREATE TABLE IF NOT EXISTS profiles (\n"
    "  user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,\n"
    "  data_json TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
    ")",
    "CREATE TABLE IF NOT EXISTS preferences (\n"
    "  user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,\n"
    "  prefs_json TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
    ")",
    "CREATE TABLE IF NOT EXISTS saved_jobs (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,\n"
    "  job_hash TEXT NOT NULL,\n"
    "  job_json TEXT NOT NULL,\n"
    "  status TEXT NOT NULL DEFAULT 'saved',\n"
    "  saved_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
    "  UNIQUE(user_id, job_hash)\n"
    ")",
    "CREATE TABLE IF NOT EXISTS search_history (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,\n"
    "  summary_json TEXT NOT NULL,\n"
    "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
    ")",
    "CREATE TABLE IF NOT EXISTS chat_messages (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,\n"
    "  role TEXT NOT NULL,\n"
    "  content TEXT NOT NULL,\n"
    "  provider TEXT NOT NULL DEFAULT '',\n"
    "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
    ")",
    "CREATE TABLE IF NOT EXISTS app_settings (\n"
    "  key TEXT PRIMARY KEY,\n"
    "  value TEXT NOT NULL\n"
    ")",
};

// Indexes that only speed up reads, created when missing after the tables.
// The saved-job list walks this one instead of sorting every row of the
// account; rows saved within the same second come in job_hash order, the
// order the list had when it was sorted from the (user_id, job_hash) index.
inline constexpr const char* kIndexStatements[] = {
    "CREATE INDEX IF NOT EXISTS saved_jobs_newest_first ON saved_jobs (user_id, saved_at DESC, job_hash)",
};

}  // namespace razide::store
