#!/usr/bin/env python3
"""Draws the series of plinkora-simulate: one panel per quantity, the strategies overlaid, level-ups and
category unlocks marked, walls shaded. usage: plot-balance.py SERIES.csv EVENTS.csv OUT.png"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PANELS = [  # column, title, logarithmic
    ("money", "money ($)", True),
    ("salary", "salary waiting ($)", True),
    ("income_per_second", "income per second while playing ($/s)", True),
    ("per_tap", "views per tap", True),
    ("per_second", "views per second (each video)", True),
    ("level", "level", False),
    ("followers", "followers", True),
    ("videos", "videos", True),
    ("purchases", "purchases (upgrades and deals)", True),
]
COLOURS = {"idle": "tab:blue", "tapper": "tab:orange", "greedy": "tab:green"}


def main(series_path, events_path, out):
    series, events = {}, {}
    with open(series_path) as f:
        for row in csv.DictReader(f):
            series.setdefault(row["strategy"], []).append(row)
    with open(events_path) as f:
        for row in csv.DictReader(f):
            events.setdefault(row["strategy"], []).append(row)
    fig, axes = plt.subplots(len(PANELS), 1, figsize=(11, 2.1 * len(PANELS)), sharex=True)
    for ax, (column, title, log) in zip(axes, PANELS):
        for strategy, rows in series.items():
            colour = COLOURS.get(strategy)
            hours = [float(r["hours"]) for r in rows]
            values = [float(r[column]) for r in rows]
            if log:
                values = [v if v > 0 else float("nan") for v in values]
            ax.plot(hours, values, label=strategy, color=colour, linewidth=1.2)
            for e in events.get(strategy, []):
                if e["kind"] == "wall" and column == "money":
                    ax.axvspan(float(e["hours"]), float(e["what"]), color=colour, alpha=0.05)
                if e["kind"] in ("level", "category") and column in ("level", "money"):
                    ax.axvline(float(e["hours"]), color=colour, alpha=0.35,
                               linestyle="-" if e["kind"] == "level" else ":", linewidth=0.8)
        if log:
            ax.set_yscale("log")
        ax.set_title(title, fontsize=9, loc="left")
        ax.grid(True, alpha=0.3)
        ax.tick_params(labelsize=8)
    axes[0].legend(fontsize=8, loc="upper left")
    axes[-1].set_xlabel("hours of game time (solid lines: level-ups, dotted: category unlocks, shaded: walls)")
    fig.tight_layout()
    fig.savefig(out, dpi=90)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
