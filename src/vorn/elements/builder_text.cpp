// Element setters for box appearance and text: backgrounds, colours, borders, shadows,
// font settings, selection and caret records, decorations, fades and highlights.
// Copies (shadows, fades, highlights) go to the element's arena, or to the heap for a heap
// element, where a replaced copy is freed at once so repeated calls leak nothing.

#include <climits>
#include <cstring>

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"

namespace vorn {

// --- Box appearance ---

El* El::Bg(Background bg) {
  style.bg = bg;
  // This flag, not the colour itself, says that a background was given, so even a transparent one
  // counts.
  style.flags |= StyleHasBg;
  return this;
}
// The state colours live in the cold record; a colour that cannot be stored leaves its
// presence bit clear, so the element shows its plain look in that state.
El* El::HoverBg(Background bg) {
  if (ElCold* r = EnsureCold()) {
    r->stateColors.hoverBg = bg;
    style.flags |= StyleHasHoverBg;
  }
  return this;
}
El* El::ActiveBg(Background bg) {
  if (ElCold* r = EnsureCold()) {
    r->stateColors.activeBg = bg;
    style.flags |= StyleHasActiveBg;
  }
  return this;
}
El* El::GroupHoverBg(Background bg) {
  if (ElCold* r = EnsureCold()) {
    r->stateColors.groupHoverBg = bg;
    style.flags |= StyleHasGroupHoverBg;
  }
  return this;
}
El* El::Fg(Rgba c) {
  style.fg = c;
  style.flags |= StyleHasFg;
  return this;
}
El* El::HoverFg(Rgba c) {
  if (ElCold* r = EnsureCold()) {
    r->stateColors.hoverFg = c;
    style.flags |= StyleHasHoverFg;
  }
  return this;
}

El* El::GroupHoverBorder(Rgba c) {
  if (ElCold* r = EnsureCold()) {
    // The border colour borrows the colour of the group-hover background record, with its own
    // presence bit. GroupHoverBg and GroupHoverBorder thus overwrite each other's colour.
    r->stateColors.groupHoverBg.color = c;
    style.textBits2 |= 1 << 6;
  }
  return this;
}

El* El::GroupHoverVisible() {
  style.flags |= StyleGroupHoverVisible;
  return this;
}
El* El::Group() {
  style.flags |= StyleGroup;
  return this;
}
El* El::Radius(float f) {
  style.radius = f;
  return this;
}

El* El::Corners(float tl, float tr, float br, float bl) {
  style.radiusTL = tl;
  style.radiusTR = tr;
  style.radiusBR = br;
  style.radiusBL = bl;
  // The single radius follows the larger top corner: Corners(4, 8, 12, 0) stores 8. The flag below
  // is what makes SideCorners start from the four separate values rather than from this one.
  style.radius = tl > tr ? tl : tr;
  style.flags |= StylePerCornerRadii;
  return this;
}

El* El::Border(float w, Rgba c) {
  style.border = w;
  style.borderColor = c;
  return this;
}
El* El::BorderT(float w, Rgba c) {
  style.borderT = w;
  // All sides share one colour: BorderT(1, red)->BorderB(2, blue) leaves both sides blue.
  style.borderColor = c;
  return this;
}
El* El::BorderB(float w, Rgba c) {
  style.borderB = w;
  style.borderColor = c;
  return this;
}
El* El::BorderL(float w, Rgba c) {
  style.borderL = w;
  style.borderColor = c;
  return this;
}
El* El::BorderR(float w, Rgba c) {
  style.borderR = w;
  style.borderColor = c;
  return this;
}
El* El::Dashed() {
  style.flags |= StyleDashed;
  return this;
}
El* El::DashArray(float on, float off) {
  if (on != Cold().dashOn || off != Cold().dashOff) {
    if (ElCold* r = EnsureCold()) {
      r->dashOn = on;
      r->dashOff = off;
    }
  }
  return this;
}

// Drops the old list first, so a null list or a count below 1 clears the shadows. The list must
// not be the element's own current copy, which a heap element frees before copying.
El* El::Shadows(const BoxShadow* list, int n) {
  // Pointer and count are reset up front, so every early return below leaves an element without
  // shadows rather than one pointing at freed memory.
  style.shadows = nullptr;
  style.shadowCount = 0;
  ElSideFree(this, Cold().heapShadows);
  // Cold() can be read without a record, but writing needs a real one, hence the test.
  if (cold) cold->heapShadows = nullptr;
  // The upper limit keeps n times the record size within int for the allocation below.
  if (!list || n < 1 || n > INT_MAX / int(sizeof(BoxShadow))) return this;
  auto* copy = static_cast<BoxShadow*>(ElSideAlloc(this, n * int(sizeof(BoxShadow))));
  if (!copy) return this;
  std::memcpy(copy, list, size_t(n) * sizeof(BoxShadow));
  // A heap element must remember its copy in the cold record to free it later. Without that record
  // nobody would own the copy, so it is freed and no shadow is set. An arena copy needs no such
  // owner.
  if (!arena) {
    ElCold* r = EnsureCold();
    if (!r) {
      ElSideFree(this, copy);
      return this;
    }
    r->heapShadows = copy;
  }
  style.shadows = copy;
  style.shadowCount = n;
  return this;
}

El* El::Rotate(float f) {
  if (f != Cold().rotate)
    if (ElCold* r = EnsureCold()) r->rotate = f;
  return this;
}

El* El::Opacity(float f) {
  // The negated test also sends NaN to 0; 1.5 becomes 1.
  style.opacity = !(f > 0) ? 0 : f > 1 ? 1 : f;
  return this;
}

static void SetFlag(u32* flags, u32 bit, bool on) {
  if (on) *flags |= bit;
  else *flags &= ~bit;
}

El* El::Grayscale(bool b) {
  SetFlag(&elFlags, ElGrayscale, b);
  return this;
}

// --- Text ---

El* El::Font(float size) {
  style.fontSize = size;
  return this;
}
El* El::LineHeight(float f) {
  style.lineHeight = f;
  return this;
}

El* El::TextAlignment(int a) {
  // Stored as a + 1 in bits 3 and 4, so left (0) becomes 1 and right (2) becomes 3. That leaves 0
  // for -1, which is distinct from an explicit left.
  style.textBits = u8((style.textBits & ~0x18) | (((a + 1) & 3) << 3));
  return this;
}

El* El::FontFeatures(int f) {
  // The same shift by one in bits 5 and 6: f = 1 stores 0x40, and -1 clears both bits.
  style.textBits = u8((style.textBits & ~0x60) | (((f + 1) & 3) << 5));
  return this;
}

El* El::Bold() {
  style.weight = 700;
  style.flags |= StyleBold;
  return this;
}
El* El::Semibold() {
  style.weight = 600;
  style.flags |= StyleSemibold;
  return this;
}
El* El::Medium() {
  style.weight = 500;
  style.flags |= StyleMedium;
  return this;
}

// Clears the weight flags first, so Bold()->Weight(600) does not stay bold. A weight without a
// flag of its own, such as 450, is carried by the number alone.
El* El::Weight(int w) {
  style.weight = u16(w);
  style.flags &= ~kStyleWeightFlags;
  if (w == 700) style.flags |= StyleBold;
  else if (w == 600) style.flags |= StyleSemibold;
  else if (w == 500) style.flags |= StyleMedium;
  return this;
}

El* El::Mono() {
  style.flags |= StyleMono;
  return this;
}
El* El::FontFamily(base::Str name) {
  // The style holds a small id, not the name; FontFamilyId takes such an id directly.
  style.fontFamily = RegisterFontFamily(name, 0, 0);
  return this;
}
El* El::FontFamilyId(u8 id) {
  style.fontFamily = id;
  return this;
}
El* El::FontFallbacks(const base::Str* list, int n) {
  style.fontFallbacks = FontFallbacksIntern(list, n);
  return this;
}
El* El::Underline() {
  style.flags |= StyleUnderline;
  return this;
}
El* El::Strikethrough() {
  style.flags |= StyleStrikethrough;
  return this;
}
El* El::Italic() {
  style.flags |= StyleItalic;
  return this;
}
El* El::Wrap() {
  style.flags |= StyleWrap;
  return this;
}
El* El::Truncate() {
  style.flags |= StyleTruncate;
  return this;
}
El* El::Selectable() {
  elFlags |= ElSelectable;
  return this;
}
El* El::GlyphSelection() {
  elFlags |= ElGlyphSelection;
  return this;
}

El* El::BlockPluginSelection(base::Str key) {
  elFlags |= ElSelectable | ElPluginSelection;
  // The key is kept in the text field and replaces any text set before.
  text = key;
  return this;
}

El* El::SelectionOwner(EntityId owner) {
  if (!(owner == Cold().selectionOwner))
    if (ElCold* r = EnsureCold()) r->selectionOwner = owner;
  return this;
}
El* El::SelSrc(SelSource* src, bool given) {
  if (src != Cold().selSrc)
    if (ElCold* r = EnsureCold()) r->selSrc = src;
  // Kept apart from the pointer, so a null source can still count as given.
  SetFlag(&elFlags, ElSelSourceGiven, given);
  return this;
}
El* El::SelMap(SelSourceMap* map) {
  if (map != Cold().selMap)
    if (ElCold* r = EnsureCold()) r->selMap = map;
  return this;
}
El* El::SelSourceChain(const SelSourceTexts* chain) {
  if (EnsureExt()) ext->selSourceChain = chain;
  return this;
}
// A negative atom means the block is not an atom of the window selection.
El* El::SelSourceBlock(base::Str source, int atom) {
  if (!EnsureExt()) return this;
  ext->mainSource = source;
  ext->selAtom = atom < 0 ? -1 : atom;
  // Set whatever the source and atom are, so a block with an empty source still counts as given.
  ext->selBlockGiven = 1;
  return this;
}

El* El::SelRange(int start, int end, Rgba c) {
  selStart = start;
  selEnd = end;
  selColor = c;
  return this;
}

// Keeps the caller's array without copying, as do ExtraCarets, Spans, Washes and Underlines; the
// array has to outlive the element's use of it.
El* El::ExtraSelRanges(const Selection* list, int n) {
  if (auto* r = EnsureMarks()) {
    r->extraSelRanges = list;
    r->extraSelCount = n;
  }
  return this;
}

El* El::ExtraCarets(const int* list, int n, Rgba c) {
  if (auto* r = EnsureMarks()) {
    r->extraCarets = list;
    r->extraCaretCount = n;
    // The same colour field is written by Caret, so main and extra carets share the colour given
    // last.
    r->caretColor = c;
  }
  return this;
}

El* El::MarkRange(int start, int end) {
  if (auto* r = EnsureMarks()) {
    r->markStart = start;
    r->markEnd = end;
  }
  return this;
}

El* El::Caret(int index, Rgba c, float width, bool flag) {
  caret = index;
  if (auto* r = EnsureMarks()) {
    r->caretColor = c;
    r->caretWidth = width;
  }
  SetFlag(&elFlags, ElCaretFlag, flag);
  return this;
}

// Only stores where the caret position is to go; both targets must still be valid when it is
// reported.
El* El::CaretOut(float* px, float* py) {
  if (auto* r = EnsureMarks()) {
    r->caretOutX = px;
    r->caretOutY = py;
  }
  return this;
}

El* El::RangeOut(int start, int end, Bounds* out) {
  if (auto* r = EnsureMarks()) {
    r->rangeOutStart = start;
    r->rangeOutEnd = end;
    r->rangeOut = out;
  }
  return this;
}

El* El::Spans(const TextSpan* list, int n) {
  spans = list;
  spanCount = n;
  return this;
}
El* El::Washes(const TextSpan* list, int n) {
  if (auto* r = EnsureMarks()) {
    r->washes = list;
    r->washCount = n;
  }
  return this;
}
El* El::Underlines(const TextSpan* list, int n) {
  if (auto* r = EnsureMarks()) {
    r->underlines = list;
    r->underlineCount = n;
  }
  return this;
}

// As with Shadows, the old copy goes first, so null or an empty list clears the fades. The cold
// record holds the only reference, so arena and heap elements alike need it.
El* El::Fades(const TextFade* list, int n) {
  ElSideFree(this, Cold().fades);
  if (cold) cold->fades = nullptr;
  // The bound is >= because n + 1 records are allocated, and that product must fit in int.
  if (!list || n < 1 || n >= INT_MAX / int(sizeof(TextFade))) return this;
  // One zero record terminates the copy.
  auto* copy = static_cast<TextFade*>(ElSideAlloc(this, (n + 1) * int(sizeof(TextFade))));
  if (!copy) return this;
  // Copies n records only; the terminator relies on ElSideAlloc handing out zeroed memory.
  std::memcpy(copy, list, size_t(n) * sizeof(TextFade));
  ElCold* r = EnsureCold();
  if (!r) {
    ElSideFree(this, copy);
    return this;
  }
  r->fades = copy;
  return this;
}

// Finds the length by walking to the first record whose start is not below its end, which the zero
// terminator meets. Fades passed in must therefore be non-empty: a range 5 to 5 in the middle
// would end the count there. Without fades it returns null and a count of 0.
const TextFade* El::FadesGet(int* count) const {
  const TextFade* fades = Cold().fades;
  int n = 0;
  while (fades && fades[n].start < fades[n].end) n++;
  if (count) *count = n;
  return fades;
}

El* El::Whitespaces(Rgba c) {
  if (auto* r = EnsureMarks()) r->whitespaceColor = c;
  return this;
}

El* El::IndentGuides(Rgba c, int a, int b) {
  // Values below 1 are ignored and leave earlier guides in place.
  if (a < 1 || b < 1) return this;
  if (auto* r = EnsureMarks()) {
    r->indentGuideColor = c;
    r->indentGuideA = u16(a > 32767 ? 32767 : a);
    // Clamped to the field width: 300 becomes 255, where a bare cast would give 44.
    r->indentGuideB = u8(b > 255 ? 255 : b);
  }
  return this;
}

El* El::ReportLineSpan(float f) {
  elFlags |= ElReportLineSpan;
  if (auto* r = EnsureMarks()) r->lineSpan = f;
  return this;
}

El* El::LineClamp(float height, Listener listener) {
  elFlags |= ElLineClamp;
  // A negative height, or NaN, becomes 0.
  f32 clamp = height > 0 ? height : 0;
  if (auto* r = EnsureMarks()) r->lineClamp = clamp;
  style.maxH = clamp;
  // Clips both axes, replacing any scrolling set before, so that lines beyond the maximum height
  // are not shown.
  style.overflowX = style.overflowY = 1;
  // A clamp nobody listens to needs no listener record.
  if (!listener.Empty() || events) {
    // When the record already exists an empty listener is written too, which clears the one from
    // an earlier call.
    if (auto* r = EnsureEvents()) r->onLineClamp = listener;
  }
  return this;
}

}  // namespace vorn
