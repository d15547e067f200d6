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


def spread(kind, key):
    values = [run[key] for run in runs[kind]]
    return min(values), statistics.median(values), max(values)


print(f"{len(runs['app'])} runs of the application, {len(runs['bare'])} of the bare window, taking turns")
print(f"{'':30}{'application min/median/max':>30}{'bare window min/median/max':>30}{'ratio':>8}{'goal':>8}")
for label, key, unit, goal in (("first paint", "first_paint_ms", "ms", 1.2),
                               ("memory, PSS of all processes", "pss_kb", "KiB", 1.1),
                               ("memory, RSS of all processes", "rss_kb", "KiB", None)):
    app, bare = spread("app", key), spread("bare", key)
    ratio = app[1] / bare[1]
    verdict = "" if goal is None else f"< {goal}" + ("" if ratio < goal else " miss")
    print(f"{label:30}{'/'.join(f'{v:.0f}' for v in app):>26} {unit:<3}"
          f"{'/'.join(f'{v:.0f}' for v in bare):>26} {unit:<3}{ratio:>8.2f}  {verdict}")
print(f"{'processes':30}{spread('app', 'processes')[1]:>26.0f}{spread('bare', 'processes')[1]:>30.0f}")
size_mb = int(sys.argv[1]) / 1e6
print(f"{'stripped binary':30}{size_mb:>26.2f} MB{'':>39}< 10 MB" + ("" if size_mb < 10 else " miss"))
