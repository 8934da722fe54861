#pragma once
// The lasting state of a text view: its source, the parse that is shown and the parse jobs that
// make the next one, the rendered index of the shown document, range highlights, the reveal
// request, the stream-fade ranges and the settings that survive from frame to frame.
//
//   SetText / PushStr ── StartParse ── sync: parse + TextViewCommit
//                                    └ worker: ExecSpawn(TextViewParseWork, ParseLanded) ── CommitParsedUpdate
//   TextViewCommit ── ReconcileRangeHighlights ── RenderedIndexNew, RecordStreamFade, highlight remap, reveal remap
//
// Parse jobs read only their own copies (source, extension set in the job's arena); everything
// else is main-thread state. A job or a posted acknowledgement that outlives its state only frees
// itself.

#include <atomic>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/rich_text/document.h"
#include "vorn/rich_text/markdown_extensions.h"
#include "vorn/rich_text/rendered_index.h"
#include "vorn/rich_text/text_view_style.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_selection.h"

namespace vorn {

struct ActionEvent;
struct PaintCtx;
struct El;
struct TextView;
struct TextViewState;

// The fade-in of streamed text: 0 duration means no fade.
struct TextViewMotion {
  f32 fadeMs = 0;
  f32 staggerMs = 0;  // between successive fade units
  Easing easing;
};

enum TextViewFormat : u8 { TextViewMarkdown = 0, TextViewHtml = 1 };

// Sources up to this many bytes parse at once on the main thread.
constexpr int kTextViewSyncParseMax = 4096;
// Replaced parses kept alive after a commit (a frame may still point into them).
constexpr int kTextViewParseHistory = 4;

// --- Range highlights, reveal and stream fade ---

struct RangeHighlight {
  Span range;  // rendered-text offsets
  Rgba colour;
};

// kind 0 none, 1 the view is HTML, 2 highlight `index` (0-based) is not a range of the text.
struct RangeHighlightError {
  u8 kind = 0;
  int index = 0;

  // The message in arena (the heap when null); empty for kind 0.
  base::Str Display(base::Arena* arena) const;
};

struct RangeHighlightLeaf {
  TextLeafKey leaf;
  int first_piece;
  int piece_count;
};

struct RangeHighlightPiece {
  int start;  // leaf-relative
  int end;
  Rgba colour;
};

// The resolved highlights of one document: one entry per leaf that has pieces, sorted by key,
// and the pieces grouped by leaf in that order.
struct RangeHighlightFrame {
  base::Vec<RangeHighlightLeaf> leaves;
  base::Vec<RangeHighlightPiece> pieces;

  // The leaf's pieces; null with count 0 when it has none.
  const RangeHighlightPiece* Backgrounds(TextLeafKey leaf, int* count) const;
};

RangeHighlightError RangeHighlightFrameNew(const RenderedIndex* index, const RangeHighlight* highlights, int count,
                                           RangeHighlightFrame** out);
void RangeHighlightFrameFree(RangeHighlightFrame* frame);
// Sorts the pieces by leaf (pieces of one leaf keep their order) and groups them; null for none.
RangeHighlightFrame* FrameFromPieces(base::Vec<RangePiece>& pieces);
// The frame carried over to a new index: pieces of leaves that map, cut where their text changed.
RangeHighlightFrame* RangeHighlightFrameRemap(const RangeHighlightFrame* frame, const RenderedIndex* old_index,
                                              const RenderedIndex* new_index, bool appended, int offset);

struct TextViewReveal {
  bool pending = false;
  bool block_level = false;
  TextLeafKey leaf;
  int offset = 0;
  int block = -1;
  double time = 0;
  int attempts = 0;
  Bounds target;  // window coordinates, measured during the frame; all zero = not measured
  Bounds line_clip;
  bool line_clip_known = false;
  Bounds container;
};

// Fills leaf, offset, block and the block-level flag for a rendered span; false when it cannot.
bool RenderedIndexLocate(const RenderedIndex* index, Span span, TextViewReveal* reveal);

// The element of a subtree whose reveal mark or bounds output is the given record; hidden
// subtrees are skipped.
El* FindArrangedReveal(El* root, const Bounds* bounds);

// A stream-fade range kept in the state. A start time below kStreamFadeDeferred is relative to
// the next frame: kStreamFadeNextFrame plus the delay.
struct StreamFadeRecord {
  TextLeafKey leaf;
  int start;
  int end;  // leaf-relative
  double start_time;
};

constexpr double kStreamFadeDeferred = -5e11;
constexpr double kStreamFadeNextFrame = -1e12;

// One range as the renderer draws it in a frame: fade 1 not yet visible, 0 fully shown.
struct StreamFadeRange {
  TextLeafKey leaf;
  int start;
  int end;
  float fade;
};

// Splits [from, min(to, length)) of a leaf's text into fade units (words, single wide characters).
void StreamFadeUnits(base::Str text, int length, int from, int to, base::Vec<Span>* out);

// --- Parsing ---

struct TextViewParse {
  base::Vec<base::Arena*> arenas;  // the document's nodes; several after incremental merges
  base::Vec<int> arena_blocks;     // top-level blocks each arena still has in the document
  MdNode* before_last = nullptr;   // the block before the last one, when known (null: walk)
  MdNode* document = nullptr;
  char* source = nullptr;  // heap, NUL-terminated
  int source_len = 0;
  bool html = false;
  TextViewFormat format = TextViewMarkdown;
  u64 fingerprint = 0;  // 0 for HTML
};

// One worker parse. Two owners hold it: the state (until it lands, or the state dies) and the
// pool (until its completion or discard runs); the last one to let go frees it.
struct TextViewParseJob {
  TextViewState* state = nullptr;  // main thread only; cleared by the state's destructor
  char* source = nullptr;
  int source_len = 0;
  int offset = 0;
  bool incremental = false;
  bool html = false;
  TextViewFormat format = TextViewMarkdown;
  u64 fingerprint = 0;
  u64 generation = 0;
  App* app = nullptr;
  base::Arena* arena = nullptr;  // filled by the worker
  MdNode* document = nullptr;
  base::Arena* extensions_arena = nullptr;  // the job's private extension copy; released after parsing
  MarkdownExtensions extensions;
  std::atomic<int> owners{2};
  std::atomic<bool> discarded{false};  // the pool dropped it without running its completion
};

// What a posted acknowledgement of a synchronous parse holds; emptied when the state dies.
// The state and the main-thread queue each hold a share; the last to let go frees it.
struct TextViewBaselineAck {
  TextViewState* state = nullptr;
  std::atomic<int> owners{2};
};

// One task-list item rendered in the current frame.
struct TextViewTask {
  int checked = 0;  // after the toggle: 1 becomes checked
  int item_src_start = -1;
  int item_src_end = -1;
  int check_src_start = -1;
  int check_src_end = -1;
};

struct TextViewAccessibilityText {
  base::Str text;
  const base::Str* lines = nullptr;
  int line_count = 0;
  bool selected = false;  // the window's selection belongs to this state
};

// The argument of the element callback form of AccessibilityText.
struct TextViewAccessibilityPair {
  TextViewState* state = nullptr;
  Window* window = nullptr;
};

// The line-clamp report of a text element: whether the clamp cut the text.
struct LineClampEvent {
  u8 clamped = 0;
};

// One top-level block of the shown document as a frame laid it out: its height, and what the
// blocks before it hand on to it (the kind of block before, the last heading's bottom padding and
// the view-wide numbering of tables, code blocks, links and linked images).
struct TextViewBlockMetric {
  f32 height = 0;
  f32 heading_bottom = 0;
  int tables = 0, code_blocks = 0, inline_links = 0, linked_images = 0;
  u8 prev_block = 0;
  bool measured = false;
};

// What frames measured of the shown document's top-level blocks, good while the document, the
// view's width (and the window's), the root font size and the style revision stay: a later frame lays out only the
// blocks near the visible part and stands the others in by their heights. The visible part is in
// the root's coordinates, from the last paint, with the scroll offset it was seen at.
struct TextViewBlockMetrics {
  const MdNode* document = nullptr;
  u64 layout_revision = 0;
  f32 width = -1, rem = 0, viewport_w = -1;
  base::Vec<TextViewBlockMetric> blocks;
  f32 visible_top = 0, visible_bottom = -1, seen_scroll = 0;
};

struct TextViewState {
  EntityId self;
  char* source = nullptr;  // heap, NUL-terminated; owned
  int source_len = 0;
  TextViewFormat format = TextViewMarkdown;
  const char* seen_source = nullptr;  // the builder's buffer seen last by IntoEl
  int seen_source_len = 0;
  TextViewStyle style;
  u64 revision = 0;
  u64 layout_revision = 0;
  float scroll_y = 0;
  // Where the rows of the virtual list were painted last (window coordinates; empty when the last
  // frame built every block): a selection made in it may outlive its anchor's row.
  Bounds virtual_area;
  bool selectable = true;
  bool scrollable = false;
  int max_lines = -1;
  bool clamped = false;
  SelectionFormat selection_format = SelectionPlain;
  TextViewMotion motion;
  base::Vec<StreamFadeRecord> fades;
  base::Vec<base::Str> accessibility_lines;
  u64 accessibility_revision = ~0ull;
  bool fade_pending = false;
  bool fade_reset = false;
  int fade_timer = 0;
  RenderedIndex* rendered = nullptr;
  u64 rendered_revision = 0;
  RangeHighlightFrame* highlights = nullptr;
  TextViewReveal reveal;  // its target is the bounds record the frame measures into
  TextViewParse* parse = nullptr;
  TextViewParseJob* job = nullptr;
  TextViewParse* history[kTextViewParseHistory] = {};
  bool reparse_requested = false;
  bool baseline_pending = false;
  TextViewBaselineAck* baseline = nullptr;
  u64 generation = 0;
  u64 required_generation = 0;
  u64 parsed_generation = 0;
  u64 fingerprint = 0;
  u8 mdx = 0;
  u8 frontmatter = 0;
  bool custom_parsers = false;
  base::Arena* extensions_arena = nullptr;
  MarkdownExtensions extensions;
  Listener on_task_toggle;
  base::Vec<TextViewTask> tasks;
  TextViewBlockMetrics block_metrics;

  TextViewState() = default;
  TextViewState(const TextViewState&) = delete;
  TextViewState& operator=(const TextViewState&) = delete;
  ~TextViewState();

  static Entity<TextViewState> Markdown(App* app, base::Str text);
  static Entity<TextViewState> Html(App* app, base::Str text);

  // --- Text changes (main thread; a null app notifies nothing) ---
  void SetText(base::Str text, App* app, Window* window);
  void PushStr(base::Str text, App* app, Window* window);
  void Changed(App* app, Window* window, bool keep_selection);

  // --- Settings ---
  void SetSelectable(bool on, App* app, Window* window);
  void SetScrollable(bool on, App* app, Window* window);
  void SetSelectionFormat(SelectionFormat format, App* app, Window* window);
  void SetMotion(TextViewMotion motion, App* app, Window* window);

  // --- Queries ---
  base::Str Source() const;
  vorn::RenderedText RenderedText() const;
  const MdNode* ParsedDocument() const;
  int ParsedBlockCount() const;
  TextViewAccessibilityText AccessibilityText(Window* window);

  // --- Parsing ---
  void StartParse(App* app, Window* window, const MarkdownExtensions* extensions, bool sync);

  // --- Highlights, reveal and fade ---
  RangeHighlightError SetRangeHighlights(const RangeHighlight* highlights, int count, App* app, Window* window);
  void ClearRangeHighlights(App* app, Window* window);
  int RevealRange(Span rendered, App* app, Window* window);
  void RecordStreamFade(const RenderedIndex* old_index, const RenderedIndex* new_index, double now);
  int StreamFadeFrame(base::Arena* arena, double now, StreamFadeRange** out, const App* app);
  void ReconcileRangeHighlights(const MdNode* document, base::Str source, double now, bool appended, int offset);

  // --- The window selection over this view (window_selection_copy.cpp) ---
  // Views into the view's own texts, empty while its shown parse is behind its text: the whole
  // text (rendered for plain text and for HTML views, else the parsed source), and one rendered
  // block's text (for markdown of a markdown view the block's source range; empty for a block
  // without one, or outside the index).
  base::Str SelectAllText(SelectionFormat format) const;
  base::Str SelectionBlockText(int block, SelectionFormat format) const;
  // The part of the window selection this view holds, in its own copy format (plain for HTML):
  // its whole text when it was selected whole. At most capacity - 1 bytes, cut at a whole
  // character, and a NUL; the bytes written.
  int SelectedText(Window* window, char* dst, int capacity) const;
  bool HasSelection(const Window* window) const;
  void ClearSelection(Window* window, App* app);
  void SelectAll(Window* window, App* app);
  // The window selection's part in this markdown view as a range of its source: the whole source
  // when selected whole, else its painted hits mapped through their source maps; false for an
  // HTML view, a view without a part of the selection, or one that cannot be mapped.
  bool SelectedSourceRange(const Window* window, Span* out) const;

  // --- Entity handlers ---
  static void OnScroll(TextViewState* s, Ctx* ctx, const ScrollEvent* e);
  static void OnLineClamp(TextViewState* s, Ctx* ctx, const LineClampEvent* e);
  static void OnFadeTick(TextViewState* s, Ctx* ctx, const TickEvent* e);
  // Copy and select-all of a selectable view; anything else, or a view that is not selectable,
  // goes on outwards. A copy while the shown parse is behind the text is taken and copies nothing.
  static void OnAction(TextViewState* s, Ctx* ctx, ActionEvent* e);
  // A task check box: ends the selection drag, stops the press and hands the task's record to the
  // task-toggle listener (the listener edits the source); index is the frame's task index.
  static void OnTaskClick(TextViewState* s, Ctx* ctx, const ClickEvent* click, i64 index);
};

// The state of a selection owner when the owner is alive and is a text view; null otherwise.
TextViewState* TextViewForSelectionOwner(App* app, EntityId owner);
// The view a retained selection waits in: the window's selection waits for its ends in one text
// view whose text it keeps, and the view still shows that text parsed up to date; null otherwise.
TextViewState* RetainedSelectionView(const Window* w);

// Binds Ctrl+C (copy) and Ctrl+A (select all) in the "TextView" key context, once per keymap
// generation.
void TextViewInitKeys();

Entity<TextViewState> NewTextViewState(App* app, base::Str text, TextViewFormat format);

// A deep copy of an extension set in arena (switches, revision and every list entry).
MarkdownExtensions CopyParserExtensions(base::Arena* arena, const MarkdownExtensions& set);

// Worker: parses the job's copies into its own arena.
void TextViewParseWork(TextViewParseJob* job);
// Main thread: the job's completion.
void ParseLanded(TextViewParseJob* job);
void CommitParsedUpdate(TextViewParseJob* job);
// Frees what the job owns and the job.
void TextViewParseJobDiscard(TextViewParseJob* job);
void TextViewCommit(TextViewState* s, App* app, base::Arena* arena, MdNode* document, char* source, int source_len,
                    bool incremental, int offset, u64 generation, u64 fingerprint);
// Builds the job the worker path would and runs its work on the calling thread; uncommitted.
TextViewParseJob* TextViewParseNowForTest(TextViewState* s, App* app);

// The element callback form of AccessibilityText; pair is a TextViewAccessibilityPair.
TextViewAccessibilityText TextViewAccessibility(void* pair);

// Whether the window's selection involves the text of a view.
bool TextViewSelectionInvolves(Window* window, EntityId view);

}  // namespace vorn
