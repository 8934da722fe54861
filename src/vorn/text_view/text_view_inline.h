#pragma once
// What the inline renderer of a text view reads and makes beside the elements themselves: the
// foreground colours a host gives per leaf (the stream fades, range highlights and the pending
// reveal it decorates text with are the state's), the source-marker state that lets a selection
// be copied as markdown, and the free helpers of inline rendering (run colours, the code chip,
// the placement of what is glued after a wrapped chip, list markers).
//
//   TextView::Inline ── Word / SrcMarkGroup / SrcMap ── RangeWashes / RevealMark / ApplyTextForeground

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/elements/sel_source.h"
#include "vorn/rich_text/rendered_index.h"
#include "vorn/text_view/text_view.h"

namespace vorn {

// The colour with which a text view leaves the enclosing element's text colour in force: any
// colour whose alpha is 0 does the same.
constexpr Rgba kInheritFg = Rgba{0, 0, 0, 0};

// A link as the view's link handler sees it: the handler may replace the target.
struct TextViewLink {
  base::Str target;
  base::Str title;
};

// --- Per-frame decoration records ---

// A colour a host gives to a byte range of one leaf's text (leaf-relative).
struct ForegroundRange {
  int start = 0, end = 0;
  Rgba colour;
};

// One leaf's foreground ranges, found by the leaf's key.
struct ForegroundEntry {
  u64 key = 0;
  const ForegroundRange* ranges = nullptr;
  int count = 0;
};
static_assert(sizeof(ForegroundEntry) == 24, "a foreground entry is three words");

// What a host hands a text view for one rendering; the table and its ranges are borrowed.
struct RenderContext {
  const ForegroundEntry* foregrounds = nullptr;
  int foregroundCount = 0;
};

// A copy of the context whose table maps key to an arena copy of the ranges (replacing an entry
// of that key); the context unchanged when memory runs out.
RenderContext RenderContextWithForegroundRanges(base::Arena* arena, const RenderContext& context, u64 key,
                                                const ForegroundRange* ranges, int count);

// --- Source markers ---

// The five strings joined into one NUL-terminated arena string (negative lengths count as 0);
// a null string when they are all empty or memory runs out.
base::Str SrcCat(base::Arena* arena, base::Str a, base::Str b, base::Str c, base::Str d, base::Str e);
// start + index, or 4294967295 when that overflows.
u32 OrderedListOrdinal(u32 start, u32 index);
// The shown marker of a list item: "3. ", "C. " (a nested list not starting at 0 counts in
// letters), or a bullet by depth.
base::Str ListItemPrefix(base::Arena* arena, u32 index, u32 start, bool ordered, int depth);

// --- Inline rendering helpers ---

// Black or white, whichever reads on the highlight as it shows over the page.
Rgba MarkTextColor(Rgba highlight, Rgba page);
// The text colour of a run with the given marks.
Rgba MarkedRunColor(const TextView* view, Rgba colour, u8 marks, Rgba highlight, bool hasHighlight);
// Makes a text element an inline code chip of the view's style, for body text of `size` points.
void ApplyInlineCodeStyle(const TextView* view, El* el, const TextViewStyle& style, f32 size);
// Prepaint hook of a glue group that starts with a code chip (data: the chip).
void PlaceInlineCodeSuffix(PaintCtx* pc, El* group, void* chip);
// The ranges (relative to a leaf) as colour spans of an element holding the leaf's bytes
// [start, start + element length); ranges that cut a character are left out.
void ApplyTextForeground(base::Arena* arena, El* el, base::Str text, int start, const ForegroundRange* ranges,
                         int count);

// One link inside a shaped text element: its hidden link element, its bytes and the view-wide
// link number.
struct InlineLinkPiece {
  El* link = nullptr;
  int start = 0, end = 0;
  int index = 0;
};
struct InlineLinkPieces {
  InlineLinkPiece* pieces = nullptr;
  int count = 0;
};
// The argument a link listener set with OnLinkWithContext receives.
struct TextViewLinkArg {
  i64 context = 0;
  const char* target = nullptr;
};

// The style an inline renderer draws in: the paragraph's size, line height, colour and font flags.
struct MarkdownInlineStyle {
  Style style;
};

// A word of a paragraph with objects: its run, its bytes in the paragraph text and the marks it
// was drawn with (a refused link has lost its link mark).
struct InlineWordPiece {
  El* word = nullptr;
  const MdRun* run = nullptr;
  int start = 0, end = 0;
  u8 marks = 0;
};

// What the object-row pass of one line reads: the paragraph text, the line's plain words and the
// glue groups it dissolves.
struct InlineObjectRow {
  base::Str text;
  u16 weight = 0;      // the paragraph's own weight, which unmarked words have
  u32 weightFlag = 0;  // and its style flag
  InlineWordPiece* pieces = nullptr;
  int pieceCount = 0;
  El** groups = nullptr;
  int groupCount = 0;
  base::ArenaVec<InlineWordPiece> gathering;
  base::ArenaVec<El*> gatheringGroups;
};

// The top margin that puts an inline object's baseline three quarters down a text line.
f32 InlineObjectTopMargin(f32 lineHeight, f32 baseline);

// Layout hook of every line of a paragraph that holds objects (data: its InlineObjectRow): the
// words that layout placed side by side merge into one text carrying their marks as ranges.
void ShapeInlineObjectRows(PaintCtx* pc, El* line, void* row);
// Off leaves the words of object rows apart (tests compare the two).
extern bool gInlineObjectRowsMerge;

// Paint hook of a shaped text element: records the hit rectangles of its links (data: the pieces).
void PaintShapedTextLinks(PaintCtx* pc, El* el, void* pieces);
// The link pieces of a shaped text element; null for any other element.
const InlineLinkPieces* ShapedTextLinks(const El* el);

}  // namespace vorn
