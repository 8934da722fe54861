#!/usr/bin/env python3
"""Turns the theme data files (src/vorn/theme/data) into C++ tables at build time.

  gen_theme_data.py palette  palette.txt        out.inc   -- the 19 x 11 palette scales
  gen_theme_data.py colors   builtin_colors.txt out.inc   -- base colours of the built-in themes
  gen_theme_data.py embed    any.json           out.inc   -- a file as a char array

Every input is checked: a malformed line stops the build with the file and line named.
"""
import re
import sys

SCALES = ("neutral gray red orange amber yellow lime green emerald teal cyan sky blue indigo "
          "violet purple fuchsia pink rose").split()
SHADES = 11


def fail(path, number, message):
    sys.exit("%s:%d: %s" % (path, number, message))


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.strip() and not line.lstrip().startswith("#"):
                yield number, line.split()


def palette(path):
    rows = []
    for number, words in data_lines(path):
        if len(words) != SHADES + 1 or not all(re.fullmatch(r"[0-9a-f]{6}", w) for w in words[1:]):
            fail(path, number, "expected a name and 11 six-digit lower-case hex colours")
        rows.append((number, words[0], words[1:]))
    if [name for _, name, _ in rows] != SCALES:
        fail(path, rows[-1][0] if rows else 0, "expected the scales " + " ".join(SCALES))
    out = []
    for _, name, shades in rows:
        out.append('{"%s", {%s}},' % (name, ", ".join("0x" + s for s in shades)))
    return "\n".join(out) + "\n"


def hex_word(path, number, text):
    m = re.fullmatch(r"#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})?", text)
    if not m:
        fail(path, number, "expected #RRGGBB or #RRGGBBAA, got " + text)
    return "0x%s%s" % (m.group(1).upper(), (m.group(2) or "FF").upper())


def colors(path):
    out = []
    seen = set()
    for number, words in data_lines(path):
        if len(words) != 3:
            fail(path, number, "expected a key, the light colour and the dark colour")
        if words[0] in seen:
            fail(path, number, "key given twice: " + words[0])
        seen.add(words[0])
        out.append('{"%s", %s, %s},' % (words[0], hex_word(path, number, words[1]),
                                        hex_word(path, number, words[2])))
    return "\n".join(out) + "\n"


def embed(path):
    with open(path, "rb") as f:
        data = f.read()
    lines = []
    for i in range(0, len(data), 20):
        lines.append(", ".join(str(b) for b in data[i:i + 20]) + ",")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("palette", "colors", "embed"):
        sys.exit(__doc__)
    kind, src, dst = sys.argv[1:]
    text = {"palette": palette, "colors": colors, "embed": embed}[kind](src)
    with open(dst, "w", encoding="utf-8") as f:
        f.write("// Generated from %s by tools/gen-theme-data; do not edit.\n" % src.split("/src/")[-1])
        f.write(text)


main()
