#pragma once
// The records and free helpers of a text view's larger blocks: the keyed scroll offsets of code
// blocks and tables, a table's cells and markdown as the table actions receive them, the spacers
// and corner radii of table rows, and the image element of inline images.
//
//   TextView::CodeBlock ── CodeLines ── ViewScrollKey ── MdCodeScroll
//   TextView::Table / ScrollTable ── MeasureTable ── TableRow ── AppendTableCells ── TableSlack
//                                  └ TableWithActions ── TableCellText / TableToMarkdown ── TableData

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/rich_text/document.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/text_view/text_view.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {

// One frame's window of top-level blocks (text_view_block_window.cpp): the document and the keys
// its measurements hold for, the shown range and its spacers, what the assembly handed each
// block and which block each child of the root column is.
struct TextViewBlockFrame {
  App* app = nullptr;
  Entity<TextViewState> state;
  const MdNode* document = nullptr;
  u64 layoutRevision = 0;
  f32 rem = 0;
  int blockCount = 0;
  bool windowed = false;
  int first = 0, last = 0;              // the shown blocks when windowed (inclusive)
  f32 above = 0, below = 0;             // the spacers' heights
  f32 shownTop = 0, shownBottom = 0;    // the shown part in the root's coordinates
  TextViewBlockMetric* seen = nullptr;  // per block: what the assembly handed it (measured: visited)
  base::ArenaVec<int> children;         // per child of the root: its block, -1 a spacer
};

// A top-level block of a virtual view and the last block before it that draws something.
struct TextViewVirtualBlock {
  const MdNode* node = nullptr;
  const MdNode* prevDrawing = nullptr;
};

// What frames measured of a virtual view's top-level blocks, kept per window under the view's
// scroll key. A height that is not a positive finite number is not measured yet.
struct TextViewBlockMeasurements {
  base::Vec<float> heights;
  base::Vec<u8> dynamic;  // 1: the block can change size after its first layout
  // The document and plugin state the dynamic flags were worked out for.
  const MdNode* dynamicDocument = nullptr;
  bool dynamicPlugged = false;
  // The top-level blocks of one parse in order, each with the last block before it that draws:
  // walking a long document's block list every frame cost a scroll frame a good part of its time.
  base::Vec<TextViewVirtualBlock> blocks;
  const MdNode* blocksDocument = nullptr;
  u64 blocksGeneration = 0;
  float total = -1;  // the content height of the last layout; -1: the heights are stale
  float rem = 0, fontSize = 0;
  u64 parsedGeneration = 0, layoutRevision = 0;
  VirtualListScrollHandle handle;
  float width = -1;       // the list width the heights were measured at
  int invalidations = 0;  // how often the heights went stale (for tests)

  TextViewBlockMeasurements() = default;
  TextViewBlockMeasurements(const TextViewBlockMeasurements&) = delete;
  TextViewBlockMeasurements& operator=(const TextViewBlockMeasurements&) = delete;
  ~TextViewBlockMeasurements();
};

// One frame of a virtual view (frame arena): the builder's copy with its own context, the state,
// the measurements, the blocks, and the virtual list's own hooks that the view's hooks call.
struct TextViewVirtualFrame {
  TextView view;
  TextViewState* state = nullptr;
  TextViewBlockMeasurements* measurements = nullptr;
  TextViewVirtualBlock* blocks = nullptr;
  int count = 0;
  bool retainedHighlight = false;
  ElHookFn listArranged = nullptr;
  void* listArrangedData = nullptr;
  ElHookFn listPainted = nullptr;
  void* listPaintedData = nullptr;
};

// A window key of one kind of a view's state: the kit's keyed-state mix of a hash (a text under the
// element-id scope, the view's scroll key) and the kind. Never 0.
u32 TextViewKeyMix(u32 hash, u32 kind);
// Surface, HTML and plugin blocks, blocks with an image or atomic run, and blocks holding one.
bool TextBlockHasDynamicSize(const MdNode* node);
// The bottom padding a heading leaves (what the block after it is spaced by).
f32 TextViewHeadingBottom(TextView* view, const MdNode* heading);

// The vertical offset of a scrolling code block.
struct MdCodeScroll {
  f32 offset = 0;
};

// The horizontal offset of a scrolled table.
struct MdTableScroll {
  f32 offset = 0;
};

// FNV-1a-32 of "md-table" with its top bit cleared, and the code blocks' own salt.
constexpr u32 kTableScrollSalt = 900569981u;
constexpr u32 kCodeScrollSalt = 424368465u;

// m = a × 2654435761, t = b + 2654435769 + (m << 6) + (m >> 2); m xor t, or 1 for 0.
u32 TableKeyCombine(u32 a, u32 b);
// The window key of the n-th scrolling block of a rendering under the calling entity and scope.
u32 ViewScrollKey(const Ctx* ctx, int counter, u32 salt);
// Makes el a scroll area of the headless components on one axis at the offset, under the scroll
// id, reporting to listener, in the theme's scrollbar mode.
El* ApplyViewScroll(Ctx* ctx, El* el, base::Str id, bool vertical, f32 offset, int scrollId, Listener listener);

void OnMdCodeScroll(MdCodeScroll* s, Ctx* ctx, const ScrollEvent* e);
void OnMdTableScroll(MdTableScroll* s, Ctx* ctx, const ScrollEvent* e);

// What the table actions of a view receive.
struct TableData {
  const base::Str* cells = nullptr;  // rows × columns, row by row; the first row is the header
  const base::Str* body = nullptr;   // from the second row on; null for a table of one row
  int columns = 0;
  int bodyRows = 0;
  base::Str markdown;
};

// A cell's text for the table markdown: "\" and "|" escaped, line breaks as spaces.
base::Str TableCellText(base::Arena* arena, const MdNode* cell);
// "| a | b |" rows with the separator line after the first; alignments 0 none, 1 left, 2 centre,
// 3 right.
base::Str TableToMarkdown(base::Arena* arena, const base::Str* cells, int columns, int rows, const u8* alignments);
// The whole table; a null string for a table without cells.
base::Str MdTableToMarkdown(base::Arena* arena, const MdNode* table);

// A spacer of a table row that grows with the share; with the separator, a 1-point right border.
El* TableSlack(const TextView* view, base::Arena* arena, f32 share, bool separator);
// The inner radii of a first and/or last row inside a table styled with the given radius.
void TableRowCornerRadii(const Style& table, u32 mask, bool first, bool last, f32* topLeft, f32* topRight,
                         f32* bottomLeft, f32* bottomRight);

// The image element of an image run: the view's image source hook or the run's source, sized from
// the run (the missing side completed from a vector drawing's view box), never wider than its
// container; marked inline when it sits inside running text without a size.
El* InlineImageElement(TextView* view, const MdRun* run, Rgba colour, bool inlineFlag, f32 size);

// An image source hook for documents shown from a folder (folder: its NUL-terminated path): data
// URLs, and relative paths of files inside that folder once links are followed. Remote, absolute,
// schemed and climbing sources give an empty source, so the image shows its alternative text and
// showing a document contacts no server.
ImageSource TextViewLocalImageSource(void* folder, base::Str url);

}  // namespace vorn
