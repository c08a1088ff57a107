#!/usr/bin/env python3
"""A spurious-response chart of a receive mixer, drawn by matplotlib: every product line
F_IF = M * F_SIG - N * F_LO with 0 < |M| + |N| <= 5 over the input 2..18 and output 0.5..6
window, L.O. 20, tics every 1 and 0.5 with grids, each line labelled "M,N", and the input
(4.5, 15.5) and output (1.25, 5.25) filter boundaries. A generic peer for the whole-run
benchmark: the same chart, as a plotting library makes it.
Run: python3 typical_chart.py   (writes peer_chart.png in the current folder)"""
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

LO, ORDER = 20.0, 5
XMIN, XMAX, YMIN, YMAX = 2.0, 18.0, 0.5, 6.0

fig, ax = plt.subplots(figsize=(11, 8.5), dpi=100)
ax.set_xlim(XMIN, XMAX)
ax.set_ylim(YMIN, YMAX)
ax.set_xticks([XMIN + i for i in range(int(XMAX - XMIN) + 1)])
ax.set_yticks([YMIN + 0.5 * i for i in range(int((YMAX - YMIN) / 0.5) + 1)])
ax.grid(True, linewidth=0.5)
ax.set_xlabel("INPUT FREQUENCY")
ax.set_ylabel("OUTPUT FREQUENCY")
ax.set_title(f"SPUR CHART   L.O. = {LO:g}   MAX ORDER = {ORDER}")

for m in range(-ORDER, ORDER + 1):
    for n in range(-ORDER, ORDER + 1):
        if m == 0 or abs(m) + abs(n) > ORDER:
            continue
        # The part of the line inside the window, and a label at its middle.
        x1, x2 = sorted(((YMIN + n * LO) / m, (YMAX + n * LO) / m))
        a, b = max(x1, XMIN), min(x2, XMAX)
        if a >= b:
            continue
        ax.plot([a, b], [m * a - n * LO, m * b - n * LO], color="black", linewidth=0.8)
        xm = (a + b) / 2
        ax.text(xm, m * xm - n * LO, f"{m},{n}", fontsize=7)

for x in (4.5, 15.5):
    ax.axvline(x, linestyle="--", linewidth=1.5, color="black")
for y in (1.25, 5.25):
    ax.axhline(y, linestyle="--", linewidth=1.5, color="black")

fig.savefig("peer_chart.png")
