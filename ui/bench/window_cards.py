"""Time until all 200 saved-job cards are on the dashboard in the real WebKitGTK window, and
the first 200 cards of an account with 10,000 saved jobs.

Not a test: prints min/median/max beside the goal. Runs inside with-desktop.sh (a private
display and bus), driving the automation-enabled build through WebKitWebDriver; see
scripts/bench-ui.sh. Usage: python3 window_cards.py BINARY [RUNS]
"""
import json
import os
import sqlite3
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "core" / "tests" / "window"))
import driver as wd  # noqa: E402

CARDS = 200
MANY_SAVED = 10000
GOAL_MS = 250
# The same figures for the front end before the dashboard grew its list in batches, measured on
# this machine interleaved with the new one (load average 3 to 5 on 8 cores).
BASELINE = "min 235 ms, median 323-400 ms, max 573 ms"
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
    print(f"{what} in the WebKitGTK window, from the click (goal < {GOAL_MS} ms, warm): min {min(warm):.1f} ms, "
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
    driver = wd.start(binary)
    try:
        wd.wait_until(lambda: driver.execute_script("return typeof window.__RAZIDE__ === 'object'"), what="the bridge")
        wd.sign_up(driver, "bench", "password1")
        session = wd.invoke(driver, "login_user", {"username": "bench", "password": "password1"})["ok"]
        for i in range(CARDS):
            job = saved_job(i)
            wd.invoke(driver, "save_job", {"userId": session["id"], "jobHash": job["id"], "jobJson": json.dumps(job)})
        report(f"all {CARDS} saved-job cards on the dashboard", time_dashboard(driver, runs), BASELINE)
        add_many_saved_jobs(session["id"])
        report(f"the first {CARDS} cards of {MANY_SAVED + CARDS} saved jobs on the dashboard",
               time_dashboard(driver, runs), BASELINE_MANY)
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
