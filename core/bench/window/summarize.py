"""Prints the window benchmark's figures side by side.

Reads lines "<app|bare> first_paint_ms=.. pss_kb=.. rss_kb=.. processes=.."
on standard input; the stripped binary's size in bytes is the argument."""
import re
import statistics
import sys

runs = {"app": [], "bare": []}
for line in sys.stdin:
    kind, _, rest = line.partition(" ")
    fields = {key: int(value) for key, value in re.findall(r"(\w+)=(-?\d+)", rest)}
    if kind in runs and fields.get("first_paint_ms", -1) >= 0:
        runs[kind].append(fields)
if not runs["app"] or not runs["bare"]:
    sys.exit(f"no complete runs: {runs}")


def median(kind, key):
    return statistics.median(run[key] for run in runs[kind])


print(f"{len(runs['app'])} runs of the application, {len(runs['bare'])} of the bare window; medians")
print(f"{'':30}{'application':>14}{'bare window':>14}{'ratio':>8}{'goal':>9}")
for label, key, unit, goal in (("first paint", "first_paint_ms", "ms", "< 1.2"),
                               ("memory, PSS of all processes", "pss_kb", "KiB", "< 1.1"),
                               ("memory, RSS of all processes", "rss_kb", "KiB", "")):
    app, bare = median("app", key), median("bare", key)
    print(f"{label:30}{app:>10.0f} {unit:<3}{bare:>10.0f} {unit:<3}{app / bare:>8.2f}{goal:>9}")
print(f"{'processes':30}{median('app', 'processes'):>14.0f}{median('bare', 'processes'):>14.0f}")
print(f"{'stripped binary':30}{int(sys.argv[1]) / 1e6:>10.2f} MB{'':>25}{'< 10 MB':>9}")
