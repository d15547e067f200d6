"""Prints the window benchmark's figures beside their goals.

Reads lines "<app|bare> first_paint_ms=.. pss_kb=.. rss_kb=.. processes=.."
on standard input; the stripped binary's size in bytes is the argument.
Ratios are of the medians; "miss" marks a figure beyond its goal."""
import re
import statistics
import sys

runs = {"app": [], "bare": []}
failed = {"app": 0, "bare": 0}
for line in sys.stdin:
    kind, _, rest = line.partition(" ")
    fields = {key: int(value) for key, value in re.findall(r"(\w+)=(-?\d+)", rest)}
    if kind not in runs:
        continue
    if fields.get("first_paint_ms", -1) >= 0:
        runs[kind].append(fields)
    else:
        failed[kind] += 1
if not runs["app"] or not runs["bare"]:
    sys.exit(f"no complete runs: {runs}, failed: {failed}")


def spread(kind, key):
    values = [run[key] for run in runs[kind]]
    return min(values), statistics.median(values), max(values)


def verdict(within):
    return "ok" if within else "miss"


print(f"{len(runs['app'])} runs of the application, {len(runs['bare'])} of the bare window, interleaved"
      + (f"; runs without a first paint left out: {failed}" if any(failed.values()) else ""))
print(f"{'':16}{'application min / median / max':>34}{'bare window min / median / max':>34}"
      f"{'ratio':>8}{'goal':>8}")
for label, key, unit, goal in (("first paint", "first_paint_ms", "ms", 1.2),
                               ("memory, PSS", "pss_kb", "KiB", 1.1),
                               ("memory, RSS", "rss_kb", "KiB", None)):
    app, bare = spread("app", key), spread("bare", key)
    ratio = app[1] / bare[1]
    figures = "".join(f"{' / '.join(f'{v:.0f}' for v in s) + ' ' + unit:>34}" for s in (app, bare))
    judged = f"{'<= ' + str(goal):>8} {verdict(ratio <= goal)}" if goal else ""
    print(f"{label:16}{figures}{ratio:>8.2f}{judged}")
app_processes, bare_processes = spread("app", "processes")[1], spread("bare", "processes")[1]
print(f"{'processes':16}{app_processes:>34.0f}{bare_processes:>34.0f}")
megabytes = int(sys.argv[1]) / 1e6
print(f"{'stripped binary':16}{megabytes:>31.2f} MB{'':>34}{'':>8}{'< 10 MB':>8} {verdict(megabytes < 10)}")
