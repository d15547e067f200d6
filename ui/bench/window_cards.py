"""Time until all 200 saved-job cards are on the dashboard in the real WebKitGTK window.

Not a test: prints min/median/max beside the goal. Runs inside with-desktop.sh (a private
display and bus), driving the automation-enabled build through WebKitWebDriver; see
scripts/bench-ui.sh. Usage: python3 window_cards.py BINARY [RUNS]
"""
import json
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "core" / "tests" / "window"))
import driver as wd  # noqa: E402

CARDS = 200
GOAL_MS = 250
# The same figure for the front end before every match card was rendered at once, measured on
# this machine at a load average of 16 on 8 cores.
BASELINE = "min 606.0 ms, median 782.0 ms, max 915.0 ms"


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
        samples = []
        for _ in range(runs + 1):
            driver.execute_async_script(
                "const done = arguments[0];"
                "[...document.querySelectorAll('nav button')].find((b) => b.textContent === 'Profile').click();"
                "setTimeout(done, 300);")
            samples.append(driver.execute_async_script(TIME_CARDS, CARDS, "Dashboard"))
        warm = samples[1:]
        verdict = "within goal" if statistics.median(warm) < GOAL_MS else "miss"
        print(f"all {CARDS} saved-job cards on the dashboard in the WebKitGTK window, from the click "
              f"(goal < {GOAL_MS} ms, warm): min {min(warm):.1f} ms, median {statistics.median(warm):.1f} ms, "
              f"max {max(warm):.1f} ms of {len(warm)}   {verdict}   (first visit {samples[0]:.1f} ms; baseline {BASELINE})")
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
