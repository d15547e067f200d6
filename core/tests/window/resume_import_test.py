"""A resume imported through the native file dialog of the real window
becomes the profile on screen: the dialog is driven with xdotool, the model
is a fake Anthropic server on loopback, the key lives in a private keyring."""
import json
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import driver as wd  # noqa: E402
import harness  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

APP = os.environ["RAZIDE_AUTOMATION_APP"]
MARKER = "Led the migration of 40 ledger services to event sourcing"
PROFILE = {
    "name": "Ada Quill", "email": "ada@example.com", "phone": None, "location": "Lisbon",
    "links": [], "summary": "Backend engineer.", "skills": ["Rust", "Kafka"],
    "experience": [{"title": "Staff Engineer", "company": "Ledgerly", "start": "2019", "end": None,
                    "achievements": [MARKER]}],
    "education": [], "certifications": [], "seniority_estimate": "staff", "primary_disciplines": ["backend"],
}


class FakeAnthropic(harness.LoopbackServer):
    """Answers every Messages request with the profile above, in the service's reply shape."""

    def __init__(self):
        requests = self.requests = []

        class Handler(harness.QuietHandler):
            def do_POST(self):
                body = self.rfile.read(int(self.headers["Content-Length"]))
                requests.append({"path": self.path, "key": self.headers.get("x-api-key"),
                                 "body": json.loads(body)})
                reply = json.dumps({
                    "id": "msg_test", "type": "message", "role": "assistant", "model": "claude-sonnet-4-6",
                    "content": [{"type": "text", "text": "```json\n" + json.dumps(PROFILE) + "\n```"}],
                    "stop_reason": "end_turn", "usage": {"input_tokens": 10, "output_tokens": 10},
                }).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(reply)))
                self.end_headers()
                self.wfile.write(reply)

        super().__init__(Handler)


def choose_file_in_dialog(path):
    """Types a path into the open GTK file dialog (no window manager: focus it directly)."""
    dialog = harness.wait_for(lambda: harness.windows_named("Open File"), timeout=30, what="the file dialog")[0]
    for args in (["windowfocus", "--sync", dialog], ["key", "ctrl+l"], ["type", "--delay", "20", path]):
        subprocess.run(["xdotool", *args], check=True)
    # The dialog reads the typed folder in the background and ignores Return
    # until it has; press again until it closes.
    for _ in range(10):
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        try:
            harness.wait_for(lambda: not harness.windows_named("Open File"), timeout=2, what="the dialog to close")
            return
        except AssertionError:
            pass
    raise AssertionError("the file dialog did not accept the path")


class ResumeImport(unittest.TestCase):
    def setUp(self):
        # A private, unlocked keyring on this test's own bus.
        self.keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.keyring.stdin.write(b"test-password")
        self.keyring.stdin.close()
        self.fake = FakeAnthropic()
        endpoints = harness.test_home() / "endpoints.json"
        endpoints.write_text(json.dumps({"anthropic": self.fake.url}))
        os.environ["RAZIDE_TEST_ENDPOINTS"] = str(endpoints)
        self.resume = harness.test_home() / "Ada Quill resume.TXT"
        self.resume.write_text(f"Ada Quill\nada@example.com\nStaff Engineer at Ledgerly 2019-now\n{MARKER}\n")

    def tearDown(self):
        self.fake.close()
        self.keyring.terminate()
        self.keyring.wait(timeout=10)

    def test_resume_chosen_in_the_dialog_fills_the_profile(self):
        driver = wd.start(APP)
        try:
            wd.wait_until(lambda: wd.invoke(driver, "set_secret", {"name": "anthropic_api_key", "value": "sk-test"})
                          == {"ok": None}, what="the key to be stored")
            wd.sign_up(driver, "ada", "pw-123456")
            driver.find_element(By.XPATH, "//header//button[normalize-space()='Profile']").click()
            wd.wait_until(lambda: driver.find_elements(By.XPATH, "//button[normalize-space()='Upload resume']"),
                          what="the profile screen")[0].click()
            choose_file_in_dialog(str(self.resume))

            name = wd.wait_until(lambda: driver.find_elements(By.ID, "profile-name"), timeout=60,
                                 what="the review card")[0]
            self.assertEqual(name.get_attribute("value"), "Ada Quill")
            self.assertEqual(driver.find_element(By.ID, "profile-email").get_attribute("value"), "ada@example.com")
            self.assertEqual(len(self.fake.requests), 1)
            request = self.fake.requests[0]
            self.assertEqual(request["path"], "/v1/messages")
            self.assertEqual(request["key"], "sk-test")
            # The text the core extracted from the chosen file went to the model.
            self.assertIn(MARKER, json.dumps(request["body"]["messages"]))
        finally:
            driver.quit()


if __name__ == "__main__":
    unittest.main(verbosity=2)
