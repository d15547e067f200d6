"""The application's window and store on a first start, and its start-up failures."""
import os
import resource
import shutil
import sqlite3
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

APP = os.environ["RAZIDE_APP"]
SEVEN_TABLES = {"users", "profiles", "preferences", "saved_jobs", "search_history", "chat_messages", "app_settings"}


class FirstStart(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(harness.data_folder(), ignore_errors=True)
        # The usual desktop mask, under which new files are readable by all.
        cls.app = harness.App(APP, umask=0o022)
        cls.window = harness.wait_for_window(harness.TITLE)

    @classmethod
    def tearDownClass(cls):
        cls.app.stop()

    def test_window_has_its_title_size_and_limits(self):
        self.assertEqual(harness.geometry(self.window), (1280, 840))
        hints = harness.xprop(self.window, "WM_NORMAL_HINTS")
        self.assertIn("program specified minimum size: 980 by 700", hints)
        self.assertNotIn("maximum size", hints)

    def test_window_carries_the_32_pixel_icon(self):
        icon = harness.xprop(self.window, "_NET_WM_ICON")
        self.assertIn("Icon (32 x 32)", icon)

    def test_store_is_created_with_seven_tables_in_wal_mode(self):
        db = harness.data_folder() / "razide_dudador.db"
        harness.wait_for(db.exists, what="the database file")
        tables, journal = harness.wait_for(
            lambda: (lambda t: t if SEVEN_TABLES <= t[0] else None)(harness.tables_and_journal(db)),
            what="the seven tables")
        self.assertEqual(tables, SEVEN_TABLES)
        self.assertEqual(journal, "wal")
        self.assertTrue((harness.data_folder() / "razide_dudador.db-wal").exists())

    def test_data_folder_and_database_files_are_for_the_user_alone(self):
        folder = harness.data_folder()
        for name in harness.DATABASE_FILES:
            harness.wait_for((folder / name).exists, what=name)
        harness.wait_for((folder / "webview").exists, what="the web view's data folder")
        self.assertEqual(oct(harness.mode_of(folder)), oct(0o700))
        self.assertEqual(oct(harness.mode_of(folder / "webview")), oct(0o700))
        cache = Path(os.environ["XDG_CACHE_HOME"]) / harness.IDENTIFIER
        self.assertEqual(oct(harness.mode_of(cache)), oct(0o700))
        self.assertEqual(oct(harness.mode_of(cache / "webview")), oct(0o700))
        for name in harness.DATABASE_FILES:
            self.assertEqual(oct(harness.mode_of(folder / name)), oct(0o600), name)

    def test_page_is_painted(self):
        shot = harness.test_home() / "shot.png"
        # The sign-in card shows text and borders: many colours, where a blank
        # page has one.
        harness.wait_for(lambda: (harness.screenshot(shot), harness.distinct_colours(shot, "1280x840+0+0") > 20)[1],
                         timeout=60, interval=0.5, what="the page to paint")
        if os.environ.get("RAZIDE_KEEP_SHOT"):
            shutil.copy(shot, os.environ["RAZIDE_KEEP_SHOT"])

    def test_website_data_stays_in_the_application_folders(self):
        harness.wait_for((harness.data_folder() / "webview").exists, what="the web view's data folder")
        self.assertFalse((harness.test_home() / "data" / "webkitgtk").exists())


class StartOverAWiderFolder(unittest.TestCase):
    """A data folder and database left readable by others by an earlier start."""

    def test_folder_and_files_are_narrowed_and_the_parent_is_left_alone(self):
        share = harness.test_home() / "earlier-share"
        folder = share / harness.IDENTIFIER
        folder.mkdir(parents=True)
        share.chmod(0o755)
        folder.chmod(0o755)
        earlier = sqlite3.connect(folder / "razide_dudador.db")
        earlier.execute("PRAGMA journal_mode = WAL")
        earlier.execute("CREATE TABLE kept (x)")
        earlier.commit()
        earlier.close()
        (folder / "razide_dudador.db").chmod(0o644)
        app = harness.App(APP, {"XDG_DATA_HOME": str(share)}, umask=0o022)
        try:
            harness.wait_for_window(harness.TITLE)
            # The side files were removed when the earlier connection closed:
            # the application makes them afresh, after opening the database.
            for name in harness.DATABASE_FILES:
                harness.wait_for((folder / name).exists, what=name)
            self.assertEqual(oct(harness.mode_of(folder)), oct(0o700))
            for name in harness.DATABASE_FILES:
                self.assertEqual(oct(harness.mode_of(folder / name)), oct(0o600), name)
            self.assertEqual(oct(harness.mode_of(share)), oct(0o755))
            self.assertIn("kept", harness.tables_and_journal(folder / "razide_dudador.db")[0])
        finally:
            app.stop()


class StartupFailures(unittest.TestCase):
    def run_app(self, env=None):
        app = harness.App(APP, env)
        try:
            status = app.wait(timeout=60)
            return status, app.stderr()
        finally:
            app.stop()

    def test_database_that_is_not_sqlite_ends_start_up_with_sqlites_text(self):
        folder = harness.test_home() / "not-sqlite"
        (folder / harness.IDENTIFIER).mkdir(parents=True)
        (folder / harness.IDENTIFIER / "razide_dudador.db").write_bytes(b"this is not a database, just text\n" * 200)
        status, stderr = self.run_app({"XDG_DATA_HOME": str(folder)})
        self.assertNotEqual(status, 0)
        self.assertIn("failed to set up Razide_Dudador: file is not a database\n", stderr)

    def test_data_folder_that_cannot_be_created_ends_start_up_with_the_systems_text(self):
        blocker = harness.test_home() / "blocker"
        blocker.write_text("a file where a folder should be")
        status, stderr = self.run_app({"XDG_DATA_HOME": str(blocker / "share")})
        self.assertNotEqual(status, 0)
        # The web process may add its own complaint about the same folder.
        self.assertIn("failed to set up Razide_Dudador: Not a directory (os error 20)\n", stderr)
        self.assertTrue(blocker.is_file())

    def test_context_thread_that_cannot_start_ends_with_status_101(self):
        # Raise the address-space limit step by step from where the program
        # cannot even load: the first limit at which start-up reports instead
        # of crashing leaves too little room for the 8 MiB thread stack, since
        # the steps are smaller than that stack.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for limit_kib in range(200_000, 2_000_000, 4_000):
            limit = limit_kib * 1024
            result = subprocess.run([APP], env=env, capture_output=True, text=True, timeout=60,
                                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
            if result.returncode == 101:
                break
        self.assertEqual(result.returncode, 101)
        self.assertTrue(result.stderr.startswith("unable to create thread with 8MiB stack: "), result.stderr)
        self.assertIn("(os error ", result.stderr)

    def test_no_display_ends_with_status_101(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = subprocess.run([APP], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 101)
        self.assertTrue(result.stderr.startswith("error while running Razide_Dudador: "), result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
