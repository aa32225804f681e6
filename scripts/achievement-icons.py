#!/usr/bin/env python3
"""Draws the achievements' icons from the game's own sprites.

    scripts/achievement-icons.py [SPRITES_DIR]

Each achievement's icon is the sprite of what it counts (an eye for views, a star for levels, ...),
drawn a little smaller with the same stroke weight, over a row of one to three dots that tell the step
(the first, the second and the third goal of the same kind). Writes SPRITES_DIR/achievement_<id>.svg
(default assets/sprites); white only, so the game tints them like every icon.
"""

import os
import re
import sys

# id, base sprite, step (0: no dots, for a one-off milestone).
ACHIEVEMENTS = [
    ("first_video", "plus", 1), ("ten_videos", "plus", 2), ("fifty_videos", "plus", 3),
    ("first_withdrawal", "withdraw", 0),
    ("level_5", "star", 1), ("level_10", "star", 2), ("level_15", "star", 3), ("level_20", "trophy", 0),
    ("views_1k", "eye", 1), ("views_1m", "eye", 2), ("views_1b", "eye", 3),
    ("every_category", "sparkle", 0), ("recorded_clip", "camera", 0), ("heat_top", "fire", 0),
    ("first_deal", "envelope", 1), ("ten_deals", "envelope", 2),
    ("first_bonus", "gift", 1), ("ten_bonuses", "gift", 2),
    ("week_of_play", "bell", 0), ("comment_liked", "comment", 0),
    ("taps_1k", "heart_outline", 1), ("taps_100k", "heart_outline", 2), ("likes_1k", "heart", 0),
    ("followers_100", "person", 1), ("followers_10k", "person", 2),
    ("money_1k", "coin", 1), ("money_1m", "money_bag", 0),
    ("first_upgrade", "rocket", 1), ("upgrades_25", "rocket", 2),
    ("first_ad", "play", 0), ("hour_played", "timer", 0), ("rate_5", "coin_stack", 0),
]

SCALE = 0.72  # the glyph's share of the picture, leaving the bottom for the dots
STROKE = 8    # the house stroke weight, kept after scaling


def body(svg):
    """The shapes inside the <svg> element."""
    start = svg.index(">", svg.index("<svg")) + 1
    return svg[start:svg.rindex("</svg>")].strip("\n")


def keep_stroke(shapes):
    return re.sub(r'stroke-width="([0-9.]+)"',
                  lambda m: f'stroke-width="{float(m.group(1)) / SCALE:.2f}"'.replace(".00", ""), shapes)


def icon(base_svg, step):
    shapes = keep_stroke(body(base_svg))
    offset = (100 - 100 * SCALE) / 2
    lift = 8 if step else 0
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">',
           f'  <g transform="translate({offset:g},{offset - lift:g}) scale({SCALE})">']
    out += ["  " + line for line in shapes.splitlines()]
    out.append("  </g>")
    for k in range(step):
        x = 50 + (k - (step - 1) / 2) * 14
        out.append(f'  <circle cx="{x:g}" cy="92" r="5" fill="#FFFFFF"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "assets/sprites"
    for ident, base, step in ACHIEVEMENTS:
        with open(os.path.join(folder, base + ".svg"), encoding="utf-8") as f:
            svg = f.read()
        with open(os.path.join(folder, f"achievement_{ident}.svg"), "w", encoding="utf-8") as f:
            f.write(icon(svg, step))
    print(f"wrote {len(ACHIEVEMENTS)} icons to {folder}")


if __name__ == "__main__":
    main()
