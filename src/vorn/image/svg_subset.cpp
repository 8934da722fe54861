// The SVG scanner: a single pass over the document's tags (not an XML parser). Group and text
// contexts sit on a 16-entry stack; skipped containers (definitions, clips, masks, gradients...)
// hide their content, except the stops that give a gradient its colour. Attribute values live in
// the temp arena for one tag at a time; the collected points and shapes become draw-op records at
// the end.

#include "vorn/image/svg_subset.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/image/svg_internal.h"

namespace vorn {

namespace {

constexpr int kSvgCtxStack = 16;

struct Scanner {
  base::Str doc;
  SvgIcon icon;
  SvgCtx stack[kSvgCtxStack];
  int depth = 0;
  // Counts the skipped containers now open, nested ones included. While it is above zero, OpenTag
  // acts on nothing but stops and further skipped containers, and CloseTag pops no context.
  int skipDepth = 0;
  int gradient = -1;  // index of the gradient whose stops are being read
  SvgCtx root;

  // The context of depth 1..16; the root at 0 or beyond 16 (deeper pushes are counted, not kept).
  const SvgCtx& Current() const { return depth >= 1 && depth <= kSvgCtxStack ? stack[depth - 1] : root; }
  // Pushes past the limit are still counted so that their closing tags pop back to the right
  // entry: after 18 nested pushes, two pops bring depth to 16 and stack[15] is current again.
  void Push(const SvgCtx& c) {
    if (depth < kSvgCtxStack) stack[depth] = c;
    depth++;
  }
  void Pop() {
    if (depth > 0) depth--;
  }
};

// The tag's name is exactly `name` (any case), followed by white space, '/', or the tag's end.
bool TagNameIs(base::Str tag, const char* name) {
  int n = int(std::strlen(name));
  if (tag.len < n || base::StrCmpNI(tag.s, name, n) != 0) return false;
  // The length test comes first, so tag.s[n] is read only when a character follows the name. "g"
  // matches "g id=..." but not "glyph".
  return tag.len == n || SvgIsSpace(tag.s[n]) || tag.s[n] == '/' || tag.s[n] == '>';
}

// The tag's name begins with `name` (any case).
bool TagNameStarts(base::Str tag, const char* name) {
  int n = int(std::strlen(name));
  return tag.len >= n && base::StrCmpNI(tag.s, name, n) == 0;
}

const char* const kSkipped[] = {"defs",   "clipPath", "mask",           "filter",        "pattern",
                                "symbol", "marker",   "linearGradient", "radialGradient"};

bool IsSkippedContainer(base::Str tag) {
  for (const char* name : kSkipped) {
    if (TagNameIs(tag, name)) return true;
  }
  return false;
}

bool IsGradient(base::Str tag) { return TagNameIs(tag, "linearGradient") || TagNameIs(tag, "radialGradient"); }

// --- Elements ---

void StopTag(Scanner* sc, base::Str tag) {
  // No gradient is being read, so the stop has nothing to colour.
  if (sc->gradient < 0) return;
  SvgGradient& g = sc->icon.gradients[sc->gradient];
  Rgba c;
  // The first stop whose colour parses wins. One that does not parse leaves hasColor clear, so a
  // later stop can still supply the colour.
  if (g.hasColor || !ParseSvgColor(GetAttrTemp(tag, "stop-color"), &c)) return;
  base::Str opacity = GetAttrTemp(tag, "stop-opacity");
  PathScan scan{opacity.s, opacity.s + opacity.len};
  f32 o = 0;
  // A readable opacity replaces the alpha the colour came with. It is clamped to 0..1 before
  // scaling: 0.5 gives lround(127.5) = 128, and 1.7 gives 255.
  if (opacity.len > 0 && ParseNum(&scan, &o)) c.a = u8(std::lround((o < 0 ? 0 : o > 1 ? 1 : o) * 255));
  g.color = c;
  g.hasColor = 1;
}

void OpenGradient(Scanner* sc, base::Str tag) {
  base::Str id = GetAttrTemp(tag, "id");
  if (id.len <= 0) return;
  SvgGradient g;
  // The id must be copied because attribute values vanish when ScanDoc pops the temp arena after
  // this tag. SvgToDrawOps frees the copies at the end; if the gradient cannot be stored, the copy
  // is freed here instead.
  g.id = base::StrDup(id);
  if (!g.id.s || !sc->icon.gradients.Append(g)) {
    base::StrFree(g.id);
    return;
  }
  sc->gradient = sc->icon.gradients.len - 1;
}

void SvgTag(Scanner* sc, base::Str tag) {
  SvgIcon& icon = sc->icon;
  base::Str box = GetAttrTemp(tag, "viewBox");
  if (box.len > 0) {
    PathScan scan{box.s, box.s + box.len};
    f32 v[4] = {0, 0, 24, 24};
    // Reading ends at the first value that does not parse. A width or height that is not above
    // zero then becomes 24, so "0 0 -5 32" gives a box of 24 by 32.
    for (int i = 0; i < 4 && ParseNum(&scan, &v[i]); i++) {}
    icon.viewBox[0] = v[0], icon.viewBox[1] = v[1];
    icon.viewBox[2] = v[2] > 0 ? v[2] : 24, icon.viewBox[3] = v[3] > 0 ? v[3] : 24;
  } else {
    f32 w = AttrF(tag, "width"), h = AttrF(tag, "height");
    // Without a viewBox, width and height count only as a pair. If either is missing or not
    // positive, the icon keeps its default box.
    if (w > 0 && h > 0) icon.viewBox[2] = w, icon.viewBox[3] = h;
  }
  f32 sw = AttrF(tag, "stroke-width");
  if (sw > 0) icon.strokeWidth = sw;
  base::Str fill = GetAttrTemp(tag, "fill"), stroke = GetAttrTemp(tag, "stroke");
  // An absent attribute leaves the icon's default in place; a value other than "none" switches the
  // paint on. EmitIcon consults these two flags only for an icon that is not styled.
  if (fill.len > 0) icon.fillOn = !base::StrEq(fill, "none");
  if (stroke.len > 0) icon.strokeOn = !base::StrEq(stroke, "none");
}

// Character data after the tag up to the next '<', trimmed.
base::Str TextAfter(const Scanner* sc, int at) {
  int end = at;
  while (end < sc->doc.len && sc->doc.s[end] != '<') end++;
  while (at < end && SvgIsSpace(sc->doc.s[at])) at++;
  while (end > at && SvgIsSpace(sc->doc.s[end - 1])) end--;
  // The result points into the document rather than the temp arena, so it outlives the tag without
  // a copy. The document must stay alive until the text has been emitted.
  return base::Str(sc->doc.s + at, end - at);
}

void TextTag(Scanner* sc, base::Str tag, bool selfClosing, int after) {
  SvgCtx c = RefineCtx(&sc->icon, sc->Current(), tag);
  base::Str text = TextAfter(sc, after);
  if (text.len > 0 && c.fontSize > 0 && !c.filter) {
    const SvgMatrix& m = c.matrix;
    f32 det = std::fabs(m.a * m.d - m.b * m.c);
    // Font size and width limit are single numbers, so the matrix is reduced to the square root of
    // its area factor: scaling by 2 across and 8 down gives sqrt(16) = 4. A matrix that flattens
    // everything has no usable factor and counts as 1.
    f32 scale = det > 0 ? std::sqrt(det) : 1;
    SvgShape item;
    item.isText = 1;
    item.fillOn = 1;
    item.text = text;
    item.textLen = text.len;
    item.x = c.x, item.y = c.y;
    SvgMatrixApply(m, &item.x, &item.y);
    item.fontSize = c.fontSize * scale;
    item.maxWidth = c.textLength * scale;
    // The anchor sits in the low bits and bold in bit 2, so anchor 1 with bold gives 5.
    item.flags = u32(c.anchor) | u32(c.bold) << 2;
    item.hasFillColor = c.hasFill, item.fillColor = c.fillColor;
    bool finite =
        std::isfinite(item.x) && std::isfinite(item.y) && std::isfinite(item.fontSize) && std::isfinite(item.maxWidth);
    // Text is written by EmitStyled alone, so a stored item has to mark the icon as styled.
    // hasText lets a document without a single point still count as drawn.
    if (finite && sc->icon.shapes.Append(item)) sc->icon.styled = sc->icon.hasText = true;
  }
  // Pushed even when no text item was stored, because the closing tag pops regardless. A nested
  // tspan refines this context in turn.
  if (!selfClosing) sc->Push(c);
}

// A drawable shape: its points, then its record.
void ShapeTag(Scanner* sc, base::Str tag) {
  SvgIcon* icon = &sc->icon;
  // Remembers where this shape's points begin in the shared list; EndShape needs it to tell them
  // from those of earlier shapes.
  int first = icon->points.len;
  if (TagNameStarts(tag, "path")) {
    ParsePathD(icon, GetAttrTemp(tag, "d"));
  } else if (TagNameStarts(tag, "rect")) {
    vorn_svg_AddRoundRect(icon, AttrF(tag, "x"), AttrF(tag, "y"), AttrF(tag, "width"), AttrF(tag, "height"),
                          AttrF(tag, "rx"));
  } else if (TagNameStarts(tag, "polyline") || TagNameStarts(tag, "polygon")) {
    ParsePolyline(icon, GetAttrTemp(tag, "points"), TagNameStarts(tag, "polygon"));
  } else if (TagNameStarts(tag, "line")) {
    SvgAddPoint(icon, SvgPoint{SvgMove, AttrF(tag, "x1"), AttrF(tag, "y1")});
    SvgAddPoint(icon, SvgPoint{SvgLine, AttrF(tag, "x2"), AttrF(tag, "y2")});
  } else if (TagNameStarts(tag, "circle")) {
    f32 r = AttrF(tag, "r");
    // A circle is a square with corners rounded by the full radius: centre 12,12 with r 10 becomes
    // a 20 by 20 box at 2,2 with corner radius 10.
    vorn_svg_AddRoundRect(icon, AttrF(tag, "cx") - r, AttrF(tag, "cy") - r, 2 * r, 2 * r, r);
  } else if (TagNameStarts(tag, "ellipse")) {
    AddEllipse(icon, AttrF(tag, "cx"), AttrF(tag, "cy"), AttrF(tag, "rx"), AttrF(tag, "ry"));
  } else {
    return;
  }
  // Shapes push no context, so the current matrix is that of the enclosing group. The tag goes
  // along for the shape's own attributes.
  EndShape(icon, first, tag, sc->Current().matrix);
}

bool IsShape(base::Str tag) {
  for (const char* name : {"path", "rect", "polyline", "polygon", "line", "circle", "ellipse"}) {
    if (TagNameStarts(tag, name)) return true;
  }
  return false;
}

// An opening tag; `after` is the document position after its '>'.
void OpenTag(Scanner* sc, base::Str tag, bool selfClosing, int after) {
  // Tested ahead of the skip check, since stops sit inside gradients, where skipDepth is already
  // above zero.
  if (TagNameIs(tag, "stop")) return StopTag(sc, tag);
  // This must come before the shape test: IsShape compares prefixes, so "linearGradient" would
  // otherwise pass as "line".
  if (IsSkippedContainer(tag)) {
    // A self-closing container has no closing tag to lower skipDepth again; counting it would hide
    // the rest of the document.
    if (selfClosing) return;
    sc->skipDepth++;
    if (IsGradient(tag)) OpenGradient(sc, tag);
    return;
  }
  if (sc->skipDepth > 0) return;
  if (TagNameIs(tag, "g")) {
    if (!selfClosing) sc->Push(RefineCtx(&sc->icon, sc->Current(), tag));
  } else if (TagNameIs(tag, "text") || TagNameIs(tag, "tspan")) {
    TextTag(sc, tag, selfClosing, after);
  } else if (TagNameStarts(tag, "svg")) {
    SvgTag(sc, tag);
  } else if (IsShape(tag)) {
    ShapeTag(sc, tag);
  }
}

void CloseTag(Scanner* sc, base::Str name) {
  if (IsSkippedContainer(name)) {
    if (IsGradient(name)) sc->gradient = -1;
    // A stray closing tag must not take the count below zero, or the next skipped container would
    // fail to hide its content.
    if (sc->skipDepth > 0) sc->skipDepth--;
    return;
  }
  // A group opened inside a skipped container pushed nothing, so its closing tag must not pop a
  // context that belongs to the visible content.
  if (sc->skipDepth == 0 && (TagNameIs(name, "g") || TagNameIs(name, "text") || TagNameIs(name, "tspan"))) sc->Pop();
}

int FindText(base::Str s, int from, const char* needle) {
  int n = int(std::strlen(needle));
  for (int i = from; i + n <= s.len; i++) {
    if (std::memcmp(s.s + i, needle, size_t(n)) == 0) return i;
  }
  return -1;
}

int FindChar(base::Str s, int from, char c) {
  // The bound is checked before the subtraction, because a negative length cast to size_t would
  // become a huge search range.
  const void* p = from < s.len ? std::memchr(s.s + from, c, size_t(s.len - from)) : nullptr;
  return p ? int(static_cast<const char*>(p) - s.s) : -1;
}

void ScanDoc(Scanner* sc) {
  base::Str doc = sc->doc;
  base::Arena* temp = base::GetTempArena();
  int pos = 0;
  while (pos < doc.len && !sc->icon.full) {
    int lt = FindChar(doc, pos, '<');
    if (lt < 0) break;
    if (lt + 1 < doc.len && doc.s[lt + 1] == '!') {
      int end = FindText(doc, lt + 2, "-->");
      pos = end < 0 ? doc.len : end + 3;
      continue;
    }
    int gt = FindChar(doc, lt + 1, '>');
    if (gt < 0) break;  // cut off inside a tag: what came before is kept
    u64 mark = temp ? base::ArenaUsed(temp) : 0;
    if (doc.s[lt + 1] == '/') {
      // Steps over "</" and leaves out '>': for "</g>" with lt 10 and gt 13, the name starts at 12
      // with length 1.
      CloseTag(sc, base::Str(doc.s + lt + 2, gt - lt - 2));
    } else {
      bool selfClosing = gt > lt + 1 && doc.s[gt - 1] == '/';
      OpenTag(sc, base::Str(doc.s + lt + 1, gt - lt - 1), selfClosing, gt + 1);
    }
    if (temp) temp->PopTo(mark);
    pos = gt + 1;
  }
}

// --- Output ---

void EmitPaint(DrawOpsBuilder* out, const SvgIcon& icon, const SvgShape& s, bool fill) {
  bool colored = fill ? s.hasFillColor : s.hasStrokeColor;
  if (colored) out->Color(fill ? s.fillColor : s.strokeColor);
  // The points are written anew for each paint, so a shape with both fill and stroke puts its
  // outline into the stream twice.
  EmitOps(out, &icon, s.first, s.first + s.count);
  out->Op(fill ? DrawOpFill : DrawOpStroke);
  if (colored) out->ColorReset();
}

void EmitStyled(DrawOpsBuilder* out, const SvgIcon& icon) {
  for (const SvgShape& s : icon.shapes) {
    if (s.isText) {
      if (s.hasFillColor) out->Color(s.fillColor);
      out->Text(s.x, s.y, s.fontSize, s.maxWidth, s.flags, base::Str(s.text.s, s.textLen));
      if (s.hasFillColor) out->ColorReset();
      continue;
    }
    // Fill goes before stroke so that the outline ends up on top of the interior.
    if (s.fillOn) EmitPaint(out, icon, s, true);
    if (s.strokeOn) EmitPaint(out, icon, s, false);
  }
}

void EmitIcon(DrawOpsBuilder* out, const SvgIcon& icon) {
  out->ViewBox(icon.viewBox[0], icon.viewBox[1], icon.viewBox[2], icon.viewBox[3]);
  out->StrokeWidth(icon.strokeWidth > 0 ? icon.strokeWidth : 2);
  if (icon.styled) {
    EmitStyled(out, icon);
  } else {
    // With no styled shape, the points of the whole icon form one path under a single paint op. If
    // fill and stroke are both off, no paint op follows.
    EmitOps(out, &icon, 0, icon.points.len);
    if (icon.fillOn && icon.strokeOn) out->Op(DrawOpFillStroke);
    else if (icon.fillOn) out->Op(DrawOpFill);
    else if (icon.strokeOn) out->Op(DrawOpStroke);
  }
  out->End();
}

}  // namespace

bool SvgToDrawOps(base::Str svg, DrawOpsBuilder* out) {
  if (!out || !svg.s || svg.len <= 0) return false;
  Scanner sc;
  sc.doc = svg;
  sc.icon.points.Reserve(32);
  sc.icon.shapes.Reserve(16);
  ScanDoc(&sc);
  bool drawn = sc.icon.points.len > 0 || sc.icon.hasText;
  // The builder may already hold other drawings, so growth is measured from here rather than from
  // zero.
  int before = out->Len();
  if (drawn) EmitIcon(out, sc.icon);
  for (SvgGradient& g : sc.icon.gradients) base::StrFree(g.id);
  // A builder that could not grow holds a partial stream: take it back rather than hand it out.
  if (drawn && out->bytes.len == before) return false;
  return drawn;
}

}  // namespace vorn
