#!/usr/bin/env python3
"""Converts the game's old polygon sprite file into one SVG file per sprite.

    scripts/sprites-to-svg.py SPRITES_JSON [OUT_DIR]

SPRITES_JSON is the former data/sprites.json (`git show 2e49f93:data/sprites.json > old.json` brings
it back; "-" reads standard input); OUT_DIR defaults to assets/sprites. Every sprite becomes
OUT_DIR/<name>.svg with the same view box and its shapes in the same order, so later shapes still cover
earlier ones. Shapes that took the tint are drawn white: the game tints a picture drawn only in white
with the colour of its Image and leaves pictures with other colours as they are.
"""

import json
import os
import sys

WHITE = "#FFFFFF"


def number(value):
    """Shortest text for a coordinate: 50 rather than 50.0, 2.5 as is."""
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def points(values):
    return " ".join(f"{number(values[i])},{number(values[i + 1])}" for i in range(0, len(values), 2))


def paint(shape):
    """The colour and opacity of a shape: white for tinted shapes, #RRGGBB[AA] otherwise."""
    color = shape.get("color", "tint")
    if color == "tint":
        return WHITE, None
    opacity = None
    if len(color) == 9:
        opacity = number(int(color[7:9], 16) / 255)
        color = color[:7]
    return color.upper(), opacity


def fill(shape):
    color, opacity = paint(shape)
    return f'fill="{color}"' + (f' fill-opacity="{opacity}"' if opacity else "")


def stroke(shape):
    color, opacity = paint(shape)
    text = f'fill="none" stroke="{color}" stroke-width="{number(shape["width"])}"'
    return text + (f' stroke-opacity="{opacity}"' if opacity else "")


def element(shape):
    if "circle" in shape:
        cx, cy, r = shape["circle"]
        return f'<circle cx="{number(cx)}" cy="{number(cy)}" r="{number(r)}" {fill(shape)}/>'
    if "ring" in shape:
        cx, cy, r = shape["ring"]
        return f'<circle cx="{number(cx)}" cy="{number(cy)}" r="{number(r)}" {stroke(shape)}/>'
    if "rect" in shape:
        x, y, w, h = shape["rect"]
        radius = shape.get("radius", 0)
        corner = f' rx="{number(radius)}"' if radius > 0 else ""
        return (f'<rect x="{number(x)}" y="{number(y)}" width="{number(w)}" height="{number(h)}"{corner} '
                f'{fill(shape)}/>')
    if "polygon" in shape:
        return f'<polygon points="{points(shape["polygon"])}" {fill(shape)}/>'
    line = shape.get("polyline", shape.get("line"))
    if line is None:
        raise ValueError(f"unknown shape {sorted(shape)}")
    ends = ' stroke-linecap="round"'
    if len(line) == 4:
        x1, y1, x2, y2 = line
        return (f'<line x1="{number(x1)}" y1="{number(y1)}" x2="{number(x2)}" y2="{number(y2)}" {stroke(shape)}'
                f'{ends}/>')
    # Strokes had round caps and round joins.
    tag = "polygon" if shape.get("closed", False) else "polyline"
    return f'<{tag} points="{points(line)}" {stroke(shape)}{ends} stroke-linejoin="round"/>'


def svg(sprite):
    w, h = sprite["viewBox"]
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{number(w)}" height="{number(h)}" '
             f'viewBox="0 0 {number(w)} {number(h)}">']
    lines += ["  " + element(shape) for shape in sprite["shapes"]]
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) < 2 or len(argv) > 3:
        sys.stderr.write(__doc__)
        return 2
    source = sys.stdin if argv[1] == "-" else open(argv[1], encoding="utf-8")
    with source:
        sprites = json.load(source)["sprites"]
    out = argv[2] if len(argv) == 3 else os.path.join("assets", "sprites")
    os.makedirs(out, exist_ok=True)
    for name, sprite in sprites.items():
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg(sprite))
    print(f"wrote {len(sprites)} files to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
