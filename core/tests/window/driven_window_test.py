"""The test build's window driven by WebKitWebDriver: the bridge, the page's
security policy, navigation, downloads and a front-end flow."""
import json
import os
import sqlite3
import sys
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(__file__))
import driver as wd  # noqa: E402
import harness  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

APP = os.environ["RAZIDE_AUTOMATION_APP"]
# Job search answers with its built-in samples, so no test reaches the network.
os.environ["RAZIDE_DUDADOR_MOCK"] = "1"


class CountingServer(harness.LoopbackServer):
    """A loopback HTTP server that only counts the requests it gets."""

    def __init__(self):
        hits = self.hits = []

        class Handler(harness.QuietHandler):
            def do_GET(self):
                hits.append(self.path)
                body = b"<html><title>elsewhere</title><script>window.__RAZIDE__</script></html>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        super().__init__(Handler)
        self.url += "/"


def install_fake_browser():
    """Makes a script that records the URLs it is asked to open the user's
    default web browser; returns the file it records them in."""
    home = harness.test_home()
    opened = home / "opened-urls.txt"
    browser = home / "fake-browser.sh"
    browser.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{opened}"\n')
    browser.chmod(0o755)
    applications = Path(os.environ["XDG_DATA_HOME"]) / "applications"
    applications.mkdir(parents=True, exist_ok=True)
    (applications / "fake-browser.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=Fake browser\n"
        f"Exec={browser} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
    (Path(os.environ["XDG_CONFIG_HOME"]) / "mimeapps.list").write_text(
        "[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\n"
        "x-scheme-handler/https=fake-browser.desktop\n")
    return opened


class DrivenWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.opened = install_fake_browser()
        cls.driver = wd.start(APP)
        wd.wait_until(lambda: cls.driver.execute_script("return typeof window.__RAZIDE__ === 'object'"),
                      what="the bridge")
        cls.server = CountingServer()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.driver.quit()

    def test_session_drives_the_applications_own_window(self):
        self.assertEqual(self.driver.title, harness.TITLE)
        self.assertEqual(self.driver.current_url, "app://localhost/index.html")

    def test_page_reaches_the_commands_through_the_bridge(self):
        self.assertEqual(wd.invoke(self.driver, "register_user", {"username": " ada ", "password": "pw-123456"}),
                         {"ok": {"id": 1, "username": "ada"}})
        self.assertEqual(wd.invoke(self.driver, "list_users"), {"ok": ["ada"]})
        # A task command answers from a worker thread, through the main loop
        # (the sample listings: no network).
        listings = wd.invoke(self.driver, "search_jobs", {"query": "data engineer", "sourceQuery": "data engineer"})
        self.assertEqual(len(listings["ok"]), 3, listings)
        self.assertEqual({job["source_query"] for job in listings["ok"]}, {"data engineer"})

    def test_handler_failures_reach_the_page_as_messages(self):
        cases = [
            ("nope", {}, "command nope not found"),
            ("plugin:dialog|message", {}, "command plugin:dialog|message not found"),
            ("Login_user", {}, "command Login_user not found"),
        ]
        for command, args, message in cases:
            with self.subTest(command=command):
                self.assertEqual(wd.invoke(self.driver, command, args), {"error": message})
        missing = wd.invoke(self.driver, "get_profile", {"user_id": 1})
        self.assertIn("userId", missing["error"])
        dialog = wd.invoke(self.driver, "plugin:dialog|open", {"options": {"filters": "pdf"}})
        self.assertIn("options", dialog["error"])

    def test_calls_without_the_key_are_refused(self):
        for message in ['{"cmd":"list_users","args":{}}', '{"key":"AAAAAAAAAAAAAAAAAAAA","cmd":"list_users","args":{}}']:
            with self.subTest(message=message):
                result = self.driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "window.webkit.messageHandlers.razide.postMessage(arguments[0])"
                    "  .then((v) => done({ok: v}), (e) => done({error: e.message}));", message)
                self.assertEqual(result, {"error": "invalid invoke key"})

    def test_inline_script_and_own_connections_are_blocked_by_the_policy(self):
        result = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "const violations = [];"
            "document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));"
            "const s = document.createElement('script');"
            "s.textContent = 'window.__inlineRan = true;';"
            "document.head.appendChild(s);"
            "fetch(arguments[0]).then(() => 'fetched', () => 'blocked').then((connection) =>"
            "  setTimeout(() => done({ran: window.__inlineRan === true, connection, violations}), 200));",
            self.server.url + "fetch")
        self.assertFalse(result["ran"])
        self.assertEqual(result["connection"], "blocked")
        self.assertTrue(any(v.startswith("script-src") for v in result["violations"]), result)
        self.assertNotIn("/fetch", self.server.hits)

    def test_navigation_away_from_the_app_is_refused(self):
        self.driver.execute_script("window.location.href = arguments[0];", self.server.url + "away")
        self.driver.execute_script("const a = document.createElement('a'); a.href = arguments[0];"
                                   "document.body.appendChild(a); a.click(); a.remove();", "file:///etc/passwd")
        wd.wait_until(lambda: self.driver.execute_script("return document.readyState") == "complete")
        self.assertEqual(self.driver.current_url, "app://localhost/index.html")
        self.assertNotIn("/away", self.server.hits)
        self.assertEqual(self.driver.execute_script("return typeof window.__RAZIDE__.invoke"), "function")

    def test_links_for_a_new_window_open_only_web_addresses_in_the_browser(self):
        links = ["https://jobs.example.com/apply?id=7", "file:///etc/passwd", "mailto:someone@example.com",
                 "http://example.org/role"]
        for link in links:
            # A real click, as the user's: pages may not open windows on their own.
            self.driver.execute_script(
                "const a = document.createElement('a'); a.href = arguments[0]; a.target = '_blank';"
                "a.id = 'probe-link'; a.textContent = 'Apply'; a.rel = 'noreferrer';"
                "a.style = 'position:fixed;top:0;left:0;z-index:9999;padding:20px;background:#fff';"
                "document.body.appendChild(a);", link)
            self.driver.find_element(By.ID, "probe-link").click()
            self.driver.execute_script("document.getElementById('probe-link').remove();")
        wd.wait_until(lambda: self.opened.exists() and len(self.opened.read_text().split()) == 2,
                      what="the browser to be asked twice")
        self.assertEqual(self.opened.read_text().split(),
                         ["https://jobs.example.com/apply?id=7", "http://example.org/role"])
        self.assertEqual(len(self.driver.window_handles), 1)
        self.assertEqual(self.driver.current_url, "app://localhost/index.html")

    def test_page_downloads_are_saved_in_the_download_folder_without_overwriting(self):
        downloads = harness.test_home() / "Downloads"
        for _ in range(2):
            self.driver.execute_script(
                "const blob = new Blob(['a,b\\n1,2\\n'], {type: 'text/csv'});"
                "const a = document.createElement('a');"
                "a.href = URL.createObjectURL(blob); a.download = 'razide-dudador-matches-2026-12-17.csv';"
                "document.body.appendChild(a); a.click(); a.remove();")
        saved = wd.wait_until(
            lambda: sorted(p.name for p in downloads.glob("*.csv")) if len(list(downloads.glob("*.csv"))) == 2
            else None, what="two downloads")
        self.assertEqual(saved, ["razide-dudador-matches-2026-12-17 (1).csv", "razide-dudador-matches-2026-12-17.csv"])
        for name in saved:
            self.assertEqual((downloads / name).read_text(), "a,b\n1,2\n")


class FrontEndFlow(unittest.TestCase):
    def test_create_account_and_reach_the_dashboard(self):
        driver = wd.start(APP)
        try:
            wd.sign_up(driver, "grace", "correct horse battery")
            main_text = driver.execute_script("return document.querySelector('main').textContent")
            self.assertIn("Saved matches and your latest activity, grace.", main_text)
            self.assertTrue(driver.find_elements(By.XPATH, "//button[contains(., 'Switch account')]"))
            # The account is in the store the window opened.
            self.assertIn("grace", wd.invoke(driver, "list_users")["ok"])
        finally:
            driver.quit()


class LargeReply(unittest.TestCase):
    def test_thousands_of_saved_jobs_reach_the_page_intact(self):
        database = harness.data_folder() / "razide_dudador.db"
        driver = wd.start(APP)
        try:
            wd.wait_until(lambda: driver.execute_script("return typeof window.__RAZIDE__ === 'object'"),
                          what="the bridge")
            awkward = 'say "hi" \\ back\\slash \n\t\x01\x1f\x7f caf\u00e9 \u2028\u2029 \U0001F600 \uffff'
            rows = []
            for i in range(4000):
                document = json.dumps({"id": f"job{i}", "note": awkward, "description": "d" * 2000}, ensure_ascii=False)
                # Two jobs in each second, saved in an order unlike their hash order.
                rows.append(("%016x" % ((i * 7919) % 4000), document, "applied" if i % 3 else awkward,
                             "2024-01-01 00:%02d:%02d" % (i // 2 // 60 % 60, i // 2 % 60)))
            connection = sqlite3.connect(database)
            try:
                with connection:
                    user = connection.execute(
                        "INSERT INTO users (username, password_hash) VALUES ('lists', 'x')").lastrowid
                    connection.executemany(
                        "INSERT INTO saved_jobs (user_id, job_hash, job_json, status, saved_at) "
                        "VALUES (?, ?, ?, ?, ?)", [(user, *row) for row in rows])
                ids = dict(connection.execute("SELECT job_hash, id FROM saved_jobs WHERE user_id = ?", (user,)))
            finally:
                connection.close()
            # Newest first; jobs saved in the same second in hash order.
            by_hash = sorted(rows, key=lambda row: row[0])
            expected = [{"id": ids[h], "job_hash": h, "job_json": j, "status": s, "saved_at": at}
                        for h, j, s, at in sorted(by_hash, key=lambda row: row[3], reverse=True)]

            # WebDriver does not keep member order on its way out: the page reads it.
            listed = driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "window.__RAZIDE__.invoke('list_saved_jobs', {userId: arguments[0]}).then("
                "  (jobs) => done({jobs, orders: [...new Set(jobs.map((job) => Object.keys(job).join(',')))]}),"
                "  (message) => done({error: message}));", user)
            self.assertNotIn("error", listed)
            self.assertEqual(listed["orders"], ["id,job_hash,job_json,status,saved_at"])
            self.assertEqual(len(listed["jobs"]), len(expected))
            self.assertEqual(listed["jobs"], expected)
        finally:
            driver.quit()


if __name__ == "__main__":
    unittest.main(verbosity=2)
