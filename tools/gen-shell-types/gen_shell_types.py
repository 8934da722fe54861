#!/usr/bin/env python3
"""Builds the shell's built-in TypeScript declarations (the text `vorn-shell types` writes into
vorn-kit.d.ts) at build time, from the hand-kept module text and the style bridge's own tables.

  gen_shell_types.py TEMPLATE SHELL_DIR OUT_INC

TEMPLATE is src/vorn/shell/typings/builtin.d.ts.in; lines that hold only a marker are replaced:
  @@SHELL_VERSION@@    the shell's version text (kShellVersion of fetch.h) in the header
  @@COLOR_TOKEN@@      the theme colour names the bridge accepts beside colour literals
  @@PARAM_STYLES@@     one method per style that takes an argument, sorted by name
  @@NULLARY_STYLES@@   one method per argument-free style, sorted byte-wise by name
  @@ANCHOR@@, @@AXIS@@, @@SCROLLBAR_MODE@@, @@MOUSE_BUTTON@@  the literal types of the methods whose values
                       the runtime's prelude checks
  @@TOAST_LEVEL@@, @@FPS_ANCHOR@@  the toast levels and monitor corners the overlay natives accept
The option records of the overlay natives and the shadow record (OPTION_RECORDS) are checked: each
declares exactly the names of the table its native checks, or the build stops naming both.
SHELL_DIR is src/vorn/shell, whose style_families.cpp, style_keywords.cpp, style_bridge.cpp,
style_bridge.h, theme_tokens.cpp, component_registry.cpp, fetch.h, overlay_natives.cpp, value_bridge.cpp,
shell_root.cpp and fps_monitor.cpp are read. The tables are parsed, their sizes checked
against the counts style_bridge.h declares, and the names made exactly as the bridge makes them, so
that a style that type-checks is one the runtime applies; a table that no longer parses stops the
build with the file named. The text goes out as consecutive pieces of about 12,000 bytes
(kShellTypes0 ...), each cut after a line break.
"""
import re
import sys

PIECE_BYTES = 12000
MDN = "https://developer.mozilla.org/docs/Web/CSS/"


def fail(path, message):
    sys.exit("%s: %s" % (path, message))


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def block(path, text, opening):
    """The text between the opening of a table definition and its closing brace."""
    at = text.find(opening)
    if at < 0:
        fail(path, "cannot find `%s`" % opening)
    start = text.find("{", at + len(opening))
    depth, end, quoted = 0, -1, False
    for i in range(max(start, 0), len(text)):
        c = text[i]
        if quoted:
            quoted = c != '"' or text[i - 1] == "\\"
        elif c == '"':
            quoted = True
        elif c in "{(":
            depth += 1
        elif c in "})":
            depth -= 1
            if depth == 0:
                end = i
                break
    if start < 0 or end < 0:
        fail(path, "cannot find the end of `%s`" % opening)
    return text[start + 1:end]


def strings(body):
    return re.findall(r'"((?:[^"\\]|\\.)*)"', body)


def count_of(path, header, name):
    m = re.search(r"constexpr int %s = (\d+);" % name, header)
    if not m:
        fail(path, "cannot find the count %s" % name)
    return int(m.group(1))


# --- The bridge's tables ---

class Tables:
    def __init__(self, shell_dir):
        families_path = shell_dir + "/style_families.cpp"
        keywords_path = shell_dir + "/style_keywords.cpp"
        bridge_path = shell_dir + "/style_bridge.cpp"
        header_path = shell_dir + "/style_bridge.h"
        tokens_path = shell_dir + "/theme_tokens.cpp"
        version_path = shell_dir + "/fetch.h"
        families = read(families_path)
        keywords = read(keywords_path)
        bridge = read(bridge_path)
        header = read(header_path)

        self.families = re.findall(r'\{"(\w+)", Fam\w+, (Scale\w+), (LenAccept\w+)\}',
                                   block(families_path, families, "const Family kFamilies[kFamilyCount]"))
        if len(self.families) != len(re.findall(r"^\s+Fam\w+,$", header, re.M)):
            fail(families_path, "the family table has %d rows, the family ids of style_bridge.h differ"
                 % len(self.families))
        self.box = strings(block(families_path, families, "const char* const kBoxSuffixes[kBoxSuffixCount]"))
        self.radius = strings(block(families_path, families,
                                    "const char* const kRadiusSuffixes[kRadiusSuffixCount]"))
        self.border = strings(block(families_path, families,
                                    "const char* const kBorderSuffixes[kBorderSuffixCount]"))
        m = re.search(r"kRadiusValues\[kRadiusSuffixCount\] = \{([^}]*)\}", families)
        if not m:
            fail(families_path, "cannot find kRadiusValues")
        self.radius_px = [v.strip() for v in m.group(1).split(",")]
        self.keywords = []  # (name, the text of its setter)
        body = block(keywords_path, keywords, "const Keyword kKeywords[kKeywordCount]")
        for entry in re.split(r"\n(?=\s*\{\")", body):
            m = re.match(r'\s*\{"(\w+)",(.*)', entry, re.S)
            if m:
                self.keywords.append((m.group(1), m.group(2)))
        self.others = strings(block(bridge_path, bridge, "const char* const kOtherParamNames[kOtherParamCount]"))
        for name, table, count in (("kBoxSuffixCount", self.box, None), ("kRadiusSuffixCount", self.radius, None),
                                   ("kBorderSuffixCount", self.border, None),
                                   ("kKeywordCount", self.keywords, None), ("kOtherParamCount", self.others, None)):
            if len(table) != count_of(header_path, header, name):
                fail(header_path, "%s is %d, the table has %d entries" % (name, count_of(header_path, header, name),
                                                                         len(table)))
        if len(self.radius_px) != len(self.radius):
            fail(families_path, "kRadiusValues and kRadiusSuffixes differ in length")
        m = re.search(r"constexpr char kColorNames\[\] =((?:\s*\"[^\"]*\")+);", read(tokens_path))
        if not m:
            fail(tokens_path, "cannot find kColorNames")
        self.colors = [n for n in "".join(strings(m.group(1))).split("\\0") if n]
        m = re.search(r'kShellVersion = "([^"]+)"', read(version_path))
        if not m:
            fail(version_path, "cannot find kShellVersion")
        self.version = m.group(1)
        registry_path = shell_dir + "/component_registry.cpp"
        registry = read(registry_path)
        self.vocabularies = {}
        for table in ("kAnchors", "kAxes", "kModes", "kMouseButtons"):
            m = re.search(r"constexpr const char\* %s\[\] = \{([^}]*)\}" % table, registry)
            if not m:
                fail(registry_path, "cannot find %s" % table)
            self.vocabularies[table] = strings(m.group(1))
        self.options = {}
        for file_name, table, declared in OPTION_RECORDS:
            path = shell_dir + "/" + file_name
            m = re.search(r"constexpr const char\* %s\[\] = \{([^}]*)\}" % table, read(path))
            if not m:
                fail(path, "cannot find %s" % table)
            self.options[declared] = (path, table, strings(m.group(1)))
        for table, file_name in (("kLevelNames", "shell_root.cpp"), ("kAnchorNames", "fps_monitor.cpp")):
            path = shell_dir + "/" + file_name
            m = re.search(r"constexpr const char\* %s\[[^\]]*\] = \{([^}]*)\}" % table, read(path))
            if not m:
                fail(path, "cannot find %s" % table)
            self.vocabularies[table] = strings(m.group(1))
        self.nullary = self.argument_free()
        if len(self.nullary) != count_of(header_path, header, "kArgumentFreeNameCount"):
            fail(header_path, "kArgumentFreeNameCount is %d, the tables make %d names"
                 % (count_of(header_path, header, "kArgumentFreeNameCount"), len(self.nullary)))

    def argument_free(self):
        """Every argument-free name with what it does: (name, kind, detail), as the bridge makes them."""
        names = [(k, "keyword", setter) for k, setter in self.keywords]
        for family, scale, accepts in self.families:
            if scale == "ScaleRadius":
                names += [(family + "_" + s, "radius", (family, i)) for i, s in enumerate(self.radius)]
            elif scale == "ScaleBorderWidth":
                names += [(family + "_" + s, "border", (family, s)) for s in self.border]
            else:
                if accepts == "LenAcceptAny":
                    names.append((family + "_auto", "spacing", (family, "auto", False)))
                for s in self.box:
                    names.append((family + "_" + s, "spacing", (family, s, False)))
                    names.append((family + "_neg_" + s, "spacing", (family, s, True)))
        return names


# --- What each style does, in the words of the CSS it mirrors ---

# Family name: the CSS properties it sets (the first one is linked).
FAMILY_PROPERTIES = {
    "w": ["width"], "h": ["height"], "size": ["width", "height"],
    "min_w": ["min-width"], "min_h": ["min-height"], "min_size": ["min-width", "min-height"],
    "max_w": ["max-width"], "max_h": ["max-height"], "max_size": ["max-width", "max-height"],
    "gap": ["gap"], "gap_x": ["column-gap"], "gap_y": ["row-gap"],
    "p": ["padding"], "pt": ["padding-top"], "pb": ["padding-bottom"], "px": ["padding-left", "padding-right"],
    "py": ["padding-top", "padding-bottom"], "pl": ["padding-left"], "pr": ["padding-right"],
    "m": ["margin"], "mt": ["margin-top"], "mb": ["margin-bottom"], "my": ["margin-top", "margin-bottom"],
    "mx": ["margin-left", "margin-right"], "ml": ["margin-left"], "mr": ["margin-right"],
    "inset": ["inset"], "top": ["top"], "bottom": ["bottom"], "left": ["left"], "right": ["right"],
    "rounded": ["border-radius"],
    "rounded_t": ["border-top-left-radius", "border-top-right-radius"],
    "rounded_b": ["border-bottom-left-radius", "border-bottom-right-radius"],
    "rounded_l": ["border-top-left-radius", "border-bottom-left-radius"],
    "rounded_r": ["border-top-right-radius", "border-bottom-right-radius"],
    "rounded_tl": ["border-top-left-radius"], "rounded_tr": ["border-top-right-radius"],
    "rounded_bl": ["border-bottom-left-radius"], "rounded_br": ["border-bottom-right-radius"],
    "border": ["border-width"], "border_t": ["border-top-width"], "border_b": ["border-bottom-width"],
    "border_l": ["border-left-width"], "border_r": ["border-right-width"],
    "border_x": ["border-left-width", "border-right-width"], "border_y": ["border-top-width", "border-bottom-width"],
}

# Keyword prefix (longest first wins): the CSS property and how the rest of the name reads.
KEYWORD_PROPERTIES = [
    ("overflow_x_", "overflow-x"), ("overflow_y_", "overflow-y"), ("overflow_", "overflow"),
    ("flex_grow_", "flex-grow"), ("flex_shrink_", "flex-shrink"), ("flex_wrap", "flex-wrap"),
    ("flex_nowrap", "flex-wrap"), ("flex_row", "flex-direction"), ("flex_col", "flex-direction"),
    ("flex_", "flex"), ("items_", "align-items"), ("self_", "align-self"), ("justify_", "justify-content"),
    ("content_", "align-content"), ("col_", "grid-column"), ("row_", "grid-row"), ("aspect_", "aspect-ratio"),
    ("border_", "border-style"), ("shadow_", "box-shadow"), ("cursor_", "cursor"),
    ("text_decoration_", "text-decoration"), ("text_ellipsis", "text-overflow"), ("text_left", "text-align"),
    ("text_center", "text-align"), ("text_right", "text-align"), ("text_", "font-size"),
    ("whitespace_", "white-space"), ("font_", "font-weight"), ("italic", "font-style"),
    ("not_italic", "font-style"), ("underline", "text-decoration-line"), ("line_through", "text-decoration-line"),
    ("truncate", "text-overflow"), ("visible", "visibility"), ("invisible", "visibility"),
    ("relative", "position"), ("absolute", "position"), ("h_flex", "display"), ("v_flex", "display"),
    ("block", "display"), ("flex", "display"), ("grid", "display"), ("hidden", "display"), ("debug", "outline"),
]

# Keywords whose effect is not the property's value spelled from the name.
KEYWORD_EFFECTS = {
    "hidden": "`display: none`", "invisible": "`visibility: hidden`", "flex_wrap": "`flex-wrap: wrap`",
    "flex_wrap_reverse": "`flex-wrap: wrap-reverse`", "flex_nowrap": "`flex-wrap: nowrap`",
    "text_left": "`text-align: left`", "text_center": "`text-align: center`", "text_right": "`text-align: right`", "h_flex": "`display: flex`, a row with its items centred across it",
    "v_flex": "`display: flex`, a column", "flex_row": "`flex-direction: row`", "flex_col": "`flex-direction: column`",
    "flex_row_reverse": "`flex-direction: row-reverse`", "flex_col_reverse": "`flex-direction: column-reverse`",
    "flex_1": "`flex: 1 1 0%`", "flex_auto": "`flex: 1 1 auto`", "flex_initial": "`flex: 0 1 auto`",
    "flex_none": "`flex: none`", "justify_between": "`justify-content: space-between`",
    "justify_around": "`justify-content: space-around`", "justify_evenly": "`justify-content: space-evenly`",
    "content_between": "`align-content: space-between`", "content_around": "`align-content: space-around`",
    "content_evenly": "`align-content: space-evenly`", "col_span_full": "`grid-column: 1 / -1`",
    "row_span_full": "`grid-row: 1 / -1`", "col_start_auto": "`grid-column-start: auto`",
    "col_end_auto": "`grid-column-end: auto`", "row_start_auto": "`grid-row-start: auto`",
    "row_end_auto": "`grid-row-end: auto`", "aspect_square": "`aspect-ratio: 1 / 1`",
    "shadow_none": "`box-shadow: none`", "truncate": "`overflow: hidden`, `white-space: nowrap` and "
    "`text-overflow: ellipsis`", "text_ellipsis": "`text-overflow: ellipsis` at the end of the line",
    "text_ellipsis_start": "`text-overflow: ellipsis` at the start of the line",
    "text_ellipsis_middle": "`text-overflow: ellipsis` in the middle of the line",
    "not_italic": "`font-style: normal`", "line_through": "`text-decoration-line: line-through`",
    "text_decoration_none": "`text-decoration-line: none`",
    "text_decoration_solid": "`text-decoration-style: solid`",
    "text_decoration_wavy": "`text-decoration-style: wavy`", "items_start": "`align-items: flex-start`",
    "items_end": "`align-items: flex-end`", "self_start": "`align-self: flex-start`",
    "self_end": "`align-self: flex-end`", "self_flex_start": "`align-self: flex-start`",
    "self_flex_end": "`align-self: flex-end`", "justify_start": "`justify-content: flex-start`",
    "justify_end": "`justify-content: flex-end`",
}


def keyword_doc(name, setter):
    prop = next((p for prefix, p in KEYWORD_PROPERTIES if name.startswith(prefix)), None)
    if name.startswith("debug"):
        return "Accepted so that scripts written for debugging builds keep running; it changes nothing.", "outline"
    if prop is None:
        return "Applies the `%s` style." % name, ""
    effect = KEYWORD_EFFECTS.get(name)
    if effect is None:
        m = re.search(r"fontSize = (\d+)", setter)
        w = re.search(r"Weight\(el, (\d+)\)", setter)
        t = re.search(r"DecorationThickness\(el, (\d+)\)", setter)
        if m:
            effect = "`font-size: %spx`" % m.group(1)
        elif w:
            effect = "`font-weight: %s`" % w.group(1)
        elif t:
            effect = "`text-decoration-thickness: %spx`" % t.group(1)
            prop = "text-decoration-thickness"
        elif name.startswith("shadow_"):
            effect = "the `%s` preset `box-shadow`" % name[len("shadow_"):]
        else:
            prefix = next(p for p, q in KEYWORD_PROPERTIES if name.startswith(p))
            rest = name[len(prefix):] if name != prefix.rstrip("_") else name
            effect = "`%s: %s`" % (prop, rest.strip("_").replace("_", "-") or name.replace("_", "-"))
    return "Sets %s." % effect, prop


def spacing_value(suffix, negative):
    sign = "-" if negative else ""
    if suffix == "auto":
        return "`auto`"
    if suffix == "px":
        return "`%s1px`" % sign
    if suffix == "full":
        return "`%s100%%`" % sign
    if "_" in suffix:
        n, d = suffix.split("_")
        percent = ("%.6f" % (100.0 * int(n) / int(d))).rstrip("0").rstrip(".")
        return "`%s%s%%`" % (sign, percent)
    steps = float(suffix.replace("p", "."))
    rem = ("%.4f" % (steps / 4)).rstrip("0").rstrip(".")
    px = ("%.4f" % (steps * 4)).rstrip("0").rstrip(".")
    return "`%s%srem` (%s%spx at a 16-pixel rem)" % (sign, rem, sign, px)


def style_doc(tables, name, kind, detail):
    """The documentation line of an argument-free style and the CSS property it links to."""
    if kind == "keyword":
        return keyword_doc(name, detail)
    family = detail[0]
    props = FAMILY_PROPERTIES.get(family, [family.replace("_", "-")])
    if kind == "radius":
        suffix = tables.radius[detail[1]]
        px = tables.radius_px[detail[1]]
        value = "a pill (`9999px`)" if suffix == "full" else "`%spx` (at a 16-pixel rem; it scales with the rem)" % px
    elif kind == "border":
        value = "`%spx`" % detail[1]
    else:
        value = spacing_value(detail[1], detail[2])
    return "Sets %s to %s." % (" and ".join("`%s`" % p for p in props), value), props[0]


# --- The style surface ---

OTHER_TYPES = {
    "flex_grow": "number", "flex_shrink": "number", "flex_basis": "Length", "bg": "Color | Background",
    "text_color": "Color", "text_bg": "Color", "text_size": "AbsoluteLength", "font_family": "string",
    "font_weight": "number", "line_height": "DefiniteLength", "opacity": "number", "border_color": "Color",
    "shadow": "BoxShadowSpec[]",
}
OTHER_DOCS = {
    "flex_grow": ("Sets `flex-grow`.", "flex-grow"), "flex_shrink": ("Sets `flex-shrink`.", "flex-shrink"),
    "flex_basis": ("Sets `flex-basis`.", "flex-basis"), "bg": ("Sets the `background`.", "background"),
    "text_color": ("Sets the text `color`.", "color"),
    "text_bg": ("Sets the `background-color` behind the text.", "background-color"),
    "text_size": ("Sets `font-size`.", "font-size"), "font_family": ("Sets `font-family`.", "font-family"),
    "font_weight": ("Sets `font-weight` (100 to 900).", "font-weight"),
    "line_height": ("Sets `line-height`.", "line-height"), "opacity": ("Sets `opacity` (0 to 1).", "opacity"),
    "border_color": ("Sets `border-color`.", "border-color"),
    "shadow": ("Sets `box-shadow` from a list of shadows.", "box-shadow"),
}
ACCEPT_TYPES = {"LenAcceptAny": "Length", "LenAcceptDefinite": "DefiniteLength", "LenAcceptAbsolute": "AbsoluteLength"}


def link(prop):
    return " See %s%s" % (MDN, prop) if prop else ""


def param_styles(tables):
    rows = []
    for family, scale, accepts in tables.families:
        props = FAMILY_PROPERTIES.get(family, [family.replace("_", "-")])
        doc = "Sets %s to a length." % " and ".join("`%s`" % p for p in props)
        rows.append((family, ACCEPT_TYPES[accepts], doc, props[0]))
    for name in tables.others:
        if name not in OTHER_TYPES:
            fail("style_bridge.cpp", "the parameter `%s` has no declared type in tools/gen-shell-types" % name)
        doc, prop = OTHER_DOCS[name]
        rows.append((name, OTHER_TYPES[name], doc, prop))
    out = []
    for name, type_, doc, prop in sorted(rows, key=lambda r: r[0].encode()):
        out.append("    /** %s%s */\n    %s(value: %s): Self;\n" % (doc, link(prop), name, type_))
    return "".join(out)


def nullary_styles(tables):
    out = []
    for name, kind, detail in sorted(tables.nullary, key=lambda r: r[0].encode()):
        doc, prop = style_doc(tables, name, kind, detail)
        out.append("    /**\n     * %s\n     *%s\n     */\n    %s(): Self;\n" % (doc, link(prop), name))
    return "".join(out)


# The option records whose declared members must be exactly the names the native accepts:
# (file of the native, its table of names, the declared interface).
OPTION_RECORDS = (
    ("overlay_natives.cpp", "kToastOptionNames", "ToastOptions"),
    ("overlay_natives.cpp", "kDialogOptionNames", "DialogOptions"),
    ("overlay_natives.cpp", "kFpsMonitorOptionNames", "FpsMonitorOptions"),
    ("value_bridge.cpp", "kShadowFieldNames", "BoxShadowSpec"),
)


def check_option_records(template_path, text, tables):
    """Each option record declares exactly the names its native's table accepts."""
    for declared, (path, table, names) in tables.options.items():
        m = re.search(r"export interface %s \{\n(.*?)\n  \}" % declared, text, re.S)
        if not m:
            fail(template_path, "cannot find the interface %s" % declared)
        members = re.findall(r"^\s*(\w+)\??:", m.group(1), re.M)
        if sorted(members) != sorted(names):
            fail(template_path, "%s declares %s, but %s in %s accepts %s" %
                 (declared, ", ".join(members), table, path, ", ".join(names)))


def literal_type(name, words):
    return "  export type %s = %s;\n" % (name, " | ".join('"%s"' % w for w in words))


# --- Output ---

def cpp_pieces(text):
    pieces = []
    while text:
        cut = len(text) if len(text) <= PIECE_BYTES else text.rfind("\n", 0, PIECE_BYTES) + 1
        if cut <= 0:
            cut = PIECE_BYTES
        pieces.append(text[:cut])
        text = text[cut:]
    out = ["// Generated by tools/gen-shell-types from src/vorn/shell/typings/builtin.d.ts.in and the style",
           "// bridge's tables; do not edit.", ""]
    for i, piece in enumerate(pieces):
        if ")shell_types\"" in piece:
            sys.exit("the declarations hold the raw-string delimiter )shell_types\"")
        out.append('constexpr char kShellTypes%d[] = R"shell_types(%s)shell_types";' % (i, piece))
    out.append("constexpr const char* kShellTypesPieces[] = {%s};" %
               ", ".join("kShellTypes%d" % i for i in range(len(pieces))))
    out.append("constexpr int kShellTypesPieceLengths[] = {%s};" %
               ", ".join(str(len(p.encode())) for p in pieces))
    out.append("constexpr int kShellTypesPieceCount = %d;" % len(pieces))
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: gen_shell_types.py TEMPLATE SHELL_DIR OUT_INC")
    template_path, shell_dir, out_path = sys.argv[1:]
    tables = Tables(shell_dir)
    filled = {
        "@@SHELL_VERSION@@": " * vorn-shell %s\n" % tables.version,
        "@@COLOR_TOKEN@@": "".join("    | \"%s\"\n" % c for c in tables.colors),
        "@@PARAM_STYLES@@": param_styles(tables),
        "@@NULLARY_STYLES@@": nullary_styles(tables),
        "@@ANCHOR@@": literal_type("Anchor", tables.vocabularies["kAnchors"]),
        "@@AXIS@@": literal_type("Axis", tables.vocabularies["kAxes"]),
        "@@SCROLLBAR_MODE@@": literal_type("ScrollbarMode", tables.vocabularies["kModes"]),
        "@@MOUSE_BUTTON@@": literal_type("MouseButton", tables.vocabularies["kMouseButtons"]),
        "@@TOAST_LEVEL@@": literal_type("ToastLevel", tables.vocabularies["kLevelNames"]),
        "@@FPS_ANCHOR@@": literal_type("FpsAnchor", tables.vocabularies["kAnchorNames"]),
    }
    text = []
    seen = set()
    for line in read(template_path).splitlines(keepends=True):
        marker = line.strip()
        if marker in filled:
            text.append(filled[marker])
            seen.add(marker)
        else:
            text.append(line)
    if seen != set(filled):
        fail(template_path, "missing the markers " + " ".join(sorted(set(filled) - seen)))
    check_option_records(template_path, "".join(text), tables)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(cpp_pieces("".join(text)))


if __name__ == "__main__":
    main()
