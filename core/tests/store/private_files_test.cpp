/*
 * Checks that setup_database leaves the store's folder at mode 0700 and the database with its WAL
 * and shared-memory side files at 0600, whatever the process umask is. This holds on a first open
 * and when an earlier start left them wider. Parents the store creates are narrowed too, while a
 * parent that already existed keeps its mode. ScopedUmask sets the mask and mode_of reads the
 * results.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "store/database.hpp"
#include "support/file_modes.hpp"
#include "support/sql.hpp"
#include "support/temp_dir.hpp"

namespace razide::testing {
namespace {

// The main file and its two WAL-mode side files, each expected to be owner-only.
const char* const kDatabaseFiles[] = {"razide_dudador.db", "razide_dudador.db-wal", "razide_dudador.db-shm"};

TEST(PrivateStoreTest, AFirstOpenUnderAPermissiveMaskMakesFoldersAndAllThreeFilesOwnerOnly) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  // Under mask 022 new files would get 0644 and folders 0755, so owner-only modes must come from
  // the store itself.
  const ScopedUmask permissive(022);
  const auto folder = dir.path() / "share" / "com.razide.dudador";
  auto db = store::setup_database(folder);
  ASSERT_TRUE(db.has_value()) << db.error();
  exec_sql(**db, "INSERT INTO users (username, password_hash) VALUES ('ann', 'x')");

  EXPECT_EQ(mode_of(folder.parent_path()), 0700) << "a parent the store creates on the way";
  EXPECT_EQ(mode_of(folder), 0700);
  for (const char* name : kDatabaseFiles) EXPECT_EQ(mode_of(folder / name), 0600) << name;
  // The temporary folder was set to 0755 above and must stay that way.
  EXPECT_EQ(mode_of(dir.path()), 0755) << "an existing parent is not the store's to change";
}

TEST(PrivateStoreTest, AFolderAndFilesLeftWiderByAnEarlierStartAreNarrowed) {
  TempDir dir;
  const ScopedUmask permissive(022);
  const auto parent = dir.path() / "share";
  const auto folder = parent / "com.razide.dudador";
  std::filesystem::create_directories(folder);
  ::chmod(parent.c_str(), 0755);
  ::chmod(folder.c_str(), 0755);
  // An earlier connection, still open, leaves the database in WAL mode with
  // both side files present, all at the mask's 0644.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "razide_dudador.db").c_str(), &raw), SQLITE_OK);
  // The Connection keeps this handle open to the end of the test, so the side files still exist
  // while setup_database runs.
  store::Connection earlier(raw);
  ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode = WAL; CREATE TABLE kept (x)", nullptr, nullptr, nullptr), SQLITE_OK);
  for (const char* name : kDatabaseFiles) ASSERT_EQ(mode_of(folder / name), 0644) << name;

  auto db = store::setup_database(folder);
  ASSERT_TRUE(db.has_value()) << db.error();
  EXPECT_EQ(mode_of(folder), 0700);
  for (const char* name : kDatabaseFiles) EXPECT_EQ(mode_of(folder / name), 0600) << name;
  EXPECT_EQ(mode_of(parent), 0755) << "only the application's own folder is narrowed";
  // The table made by the earlier connection survives, so narrowing the modes does not recreate
  // the file.
  EXPECT_EQ(query_text(**db, "SELECT count(*) FROM sqlite_master WHERE name = 'kept'"), "1");
}

}  // namespace
}  // namespace razide::testing
