"""Time until all 200 job cards are on the page in the real WebKitGTK window: on the matches
screen (after a search run against loopback fakes, the filter that hid every card is cleared),
on the dashboard with 200 saved jobs, and the first 200 of an account with 10,000 saved jobs.

Not a test: prints min/median/max beside the goal. Runs inside with-desktop.sh (a private
display and bus), driving the automation-enabled build through WebKitWebDriver; see
scripts/bench-ui.sh. Usage: python3 window_cards.py BINARY [RUNS]
"""
import json
import os
import sqlite3
import statistics
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "core" / "tests" / "window"))
import driver as wd  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from window_fakes import Fakes  # noqa: E402

CARDS = 200
MANY_SAVED = 10000
GOAL_MS = 250
# The same figures for the front end before the dashboard grew its list in batches, measured on
# this machine interleaved with the new one (load average 3 to 5 on 8 cores).
BASELINE = "min 235 ms, median 323-400 ms, max 573 ms"
BASELINE_MATCHES = "min 243 ms, median 355 ms, max 365 ms; the list was drawn whole after a filter change before as well"
BASELINE_MANY = "min 9520 ms, median 10269-12516 ms, max 18905 ms, every card rendered at once"


def saved_job(i):
    job_id = f"{i + 1:016x}"
    return {
        "id": job_id, "title": f"Saved role {i + 1}", "company": "Northwind", "location": "Remote",
        "via": "via LinkedIn", "posted": "2 days ago", "salary_raw": None,
        "description": "Build reliable automation across the operations platform.",
        "apply_link": f"https://jobs.example/{i + 1}", "source_query": "senior automation engineer remote",
        "eval": {"job_id": job_id, "match_score": 60 + i % 40, "match_reasoning": "Fits.",
                 "why_bullets": ["Your automation work maps to their stack", "Remote-first team", "Senior scope"],
                 "salary_estimate": "$140,000–$170,000", "trust_score": 90, "trust_flags": []},
        "tier": "primary",
    }


# Clicks a header button and resolves with the milliseconds from the click to the frame after
# the one whose callbacks first see `count` cards (so their layout and paint are included).
TIME_CARDS = """
const [count, label, done] = arguments;
const clickedAt = performance.now();
const tick = () => {
  if (document.querySelectorAll('article').length >= count) requestAnimationFrame(() => done(performance.now() - clickedAt));
  else requestAnimationFrame(tick);
};
[...document.querySelectorAll('nav button')].find((b) => b.textContent === label).click();
requestAnimationFrame(tick);
"""


# Hides every match card with the location filter, then clears it and resolves with the
# milliseconds from clearing it to the frame after the one that first sees `count` cards.
TIME_FILTER = """
const [count, done] = arguments;
const field = [...document.querySelectorAll('label')]
  .find((label) => label.textContent.startsWith('Location contains')).querySelector('input');
const type = (text) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
};
type('no such place');
setTimeout(() => {
  const start = performance.now();
  type('');
  const tick = () => {
    if (document.querySelectorAll('article').length >= count) requestAnimationFrame(() => done(performance.now() - start));
    else requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}, 300);
"""


def time_matches(driver, runs):
    """Runs a search (two queries of 100 listings) and times the whole list coming back."""
    driver.execute_script("[...document.querySelectorAll('nav button')].find((b) => b.textContent === 'Matches').click();")
    wd.wait_until(lambda: driver.execute_script("return document.querySelectorAll('article').length") >= CARDS,
                  timeout=120, what="the search run's cards")
    return [driver.execute_async_script(TIME_FILTER, CARDS) for _ in range(runs + 1)]


def time_dashboard(driver, runs):
    """Warm visits (after one first visit): from the click on Dashboard to CARDS cards."""
    samples = []
    for _ in range(runs + 1):
        driver.execute_async_script(
            "const done = arguments[0];"
            "[...document.querySelectorAll('nav button')].find((b) => b.textContent === 'Profile').click();"
            "setTimeout(done, 300);")
        samples.append(driver.execute_async_script(TIME_CARDS, CARDS, "Dashboard"))
    return samples


def report(what, samples, baseline):
    warm = samples[1:]
    verdict = "within goal" if statistics.median(warm) < GOAL_MS else "miss"
    print(f"{what} in the WebKitGTK window (goal < {GOAL_MS} ms, warm): min {min(warm):.1f} ms, "
          f"median {statistics.median(warm):.1f} ms, max {max(warm):.1f} ms of {len(warm)}   {verdict}   "
          f"(first visit {samples[0]:.1f} ms; baseline {baseline})")


def add_many_saved_jobs(user_id):
    """Adds MANY_SAVED jobs straight into the window's database (a throw-away home's)."""
    database = Path(os.environ["XDG_DATA_HOME"]) / "com.razide.dudador" / "razide_dudador.db"
    with sqlite3.connect(database, timeout=10) as db:
        db.executemany("INSERT INTO saved_jobs (user_id, job_hash, job_json) VALUES (?, ?, ?)",
                       ((user_id, f"b{i:015x}", json.dumps(saved_job(CARDS + i))) for i in range(MANY_SAVED)))


def main():
    binary = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    # A private, unlocked keyring on this bus, and the fakes as the services' hosts.
    keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    keyring.stdin.write(b"bench-password")
    keyring.stdin.close()
    fakes = Fakes()
    endpoints = Path(os.environ["TEST_HOME"]) / "endpoints.json"
    endpoints.write_text(json.dumps({"anthropic": fakes.url, "serpapi": fakes.url}))
    os.environ["RAZIDE_TEST_ENDPOINTS"] = str(endpoints)
    driver = wd.start(binary)
    try:
        wd.wait_until(lambda: driver.execute_script("return typeof window.__RAZIDE__ === 'object'"), what="the bridge")
        wd.sign_up(driver, "bench", "password1")
        session = wd.invoke(driver, "login_user", {"username": "bench", "password": "password1"})["ok"]
        for name in ("anthropic_api_key", "serpapi_api_key"):
            wd.wait_until(lambda: wd.invoke(driver, "set_secret", {"name": name, "value": "bench-key"}) == {"ok": None},
                          what="the keys to be stored")
        wd.invoke(driver, "save_profile", {"userId": session["id"], "dataJson": json.dumps({"name": "Bench"})})
        # The profile is read at sign-in: sign in again through the header's "Switch account".
        driver.execute_script("[...document.querySelectorAll('header button')].find((b) => b.textContent === 'Switch account').click();")
        inputs = wd.wait_until(lambda: driver.find_elements(By.TAG_NAME, "input"), what="the sign-in screen")
        inputs[0].send_keys("bench")
        inputs[1].send_keys("password1")
        driver.find_element(By.XPATH, "//button[normalize-space()='Sign in']").click()
        wd.wait_until(lambda: driver.find_elements(By.XPATH, "//h1[normalize-space()='Jobs ready for you']"),
                      what="the dashboard")
        for i in range(CARDS):
            job = saved_job(i)
            wd.invoke(driver, "save_job", {"userId": session["id"], "jobHash": job["id"], "jobJson": json.dumps(job)})
        report(f"all {CARDS} match cards, from clearing the filter that hid them,", time_matches(driver, runs),
               BASELINE_MATCHES)
        report(f"all {CARDS} saved-job cards on the dashboard, from the click,", time_dashboard(driver, runs), BASELINE)
        add_many_saved_jobs(session["id"])
        report(f"the first {CARDS} cards of {MANY_SAVED + CARDS} saved jobs on the dashboard, from the click,",
               time_dashboard(driver, runs), BASELINE_MANY)
    finally:
        driver.quit()
        fakes.close()
        keyring.terminate()
        keyring.wait(timeout=10)


if __name__ == "__main__":
    main()
