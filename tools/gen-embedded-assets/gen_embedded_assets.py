#!/usr/bin/env python3
"""Turns the program's own data files (src/assets) into table rows at build time.

  gen_embedded_assets.py icons  ROOT OUT.inc NAME...  -- one row per SVG icon, in the order given
  gen_embedded_assets.py themes ROOT OUT.inc FILE...  -- one row per theme-set JSON file

Names and files are relative to ROOT; an icon's name is its row's name. Every input is checked
so that a broken drawing or theme set stops the build with the file named rather than showing up
as a blank icon or a missing theme: icons under icons/ have the view box 0 0 24 24, those under
res/ 0 0 342 342; a theme set has a name and themes, each with a name, a mode ("light" or "dark")
and every colour the program reads of a theme, as #RRGGBB or #RRGGBBAA.
"""
import json
import re
import sys

VIEW_BOXES = {"icons/": "0 0 24 24", "res/": "0 0 342 342"}
REQUIRED_COLORS = (
    "background foreground border accent.background accent.foreground muted.background "
    "muted.foreground primary.background primary.foreground secondary.background "
    "secondary.foreground list.active.background list.even.background scrollbar.background "
    "scrollbar.thumb.background title_bar.background base.red base.green base.blue base.cyan "
    "base.magenta base.yellow").split()


def fail(path, message):
    sys.exit("%s: %s" % (path, message))


def literal(data):
    """The bytes as adjacent C string literals of at most 100 source bytes each."""
    pieces, cur = [], ""
    for b in data:
        c = chr(b)
        if c == '"' or c == "\\":
            cur += "\\" + c
        elif 32 <= b < 127 and c != "?":  # "?" would risk trigraph-like sequences in old modes
            cur += c
        else:
            cur += "\\%03o" % b  # three octal digits always end the escape
        if len(cur) >= 100:
            pieces.append('"%s"' % cur)
            cur = ""
    if cur or not pieces:
        pieces.append('"%s"' % cur)
    return "\n    ".join(pieces)


def read(root, name):
    path = "%s/%s" % (root, name)
    try:
        with open(path, "rb") as f:
            return path, f.read()
    except OSError as e:
        fail(path, "cannot be read (%s)" % e.strerror)


def icon_row(root, name):
    path, data = read(root, name)
    text = data.decode("utf-8", "replace")
    if not text.lstrip().startswith("<svg"):
        fail(path, "expected an <svg> document")
    box = next((v for k, v in VIEW_BOXES.items() if name.startswith(k)), None)
    m = re.search(r'viewBox="([^"]*)"', text)
    if box is None or not m or " ".join(m.group(1).split()) != box:
        fail(path, "expected the view box %s" % (box or " or ".join(VIEW_BOXES.values())))
    return '{"%s",\n    %s,\n    %d, nullptr, 0},' % (name, literal(data), len(data))


def theme_row(root, name):
    path, data = read(root, name)
    try:
        doc = json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as e:
        fail(path, "not JSON: %s" % e)
    if not isinstance(doc, dict) or not isinstance(doc.get("name"), str) or not doc["name"]:
        fail(path, "expected an object with a set name")
    themes = doc.get("themes")
    if not isinstance(themes, list) or not themes:
        fail(path, "expected a list of themes")
    for t in themes:
        if not isinstance(t, dict) or not isinstance(t.get("name"), str) or not t["name"]:
            fail(path, "a theme without a name")
        if t.get("mode") not in ("light", "dark"):
            fail(path, "%s: mode must be light or dark" % t["name"])
        colors = t.get("colors")
        if not isinstance(colors, dict):
            fail(path, "%s: no colours" % t["name"])
        for key in REQUIRED_COLORS:
            if key not in colors:
                fail(path, "%s: missing the colour %s" % (t["name"], key))
        for key, value in colors.items():
            if not isinstance(value, str) or not re.fullmatch(r"#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?", value):
                fail(path, "%s: %s is no #RRGGBB or #RRGGBBAA colour" % (t["name"], key))
    return "{%s,\n    %d}," % (literal(data), len(data))


def main():
    if len(sys.argv) < 5 or sys.argv[1] not in ("icons", "themes"):
        sys.exit(__doc__)
    kind, root, out, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    row = icon_row if kind == "icons" else theme_row
    rows = [row(root, n) for n in names]
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Generated from src/assets by tools/gen-embedded-assets; do not edit.\n")
        f.write("\n".join(rows) + "\n")


main()
