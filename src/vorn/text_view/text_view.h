#pragma once
// The rich text view: a markdown or HTML source shown as styled, selectable, optionally
// scrolling text. This layer sits above the theme and the headless components, whose defaults,
// motion records and scrollers the view reads, and below the styled component library, which
// shows alerts and popovers through it.
//
//   TextView::New (frame arena) ── setters ── IntoEl ── TextViewState entity (parse, index, fade)
//   Text ── a plain string or a TextView ── GetText / IntoEl

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/rich_text/markdown_extensions.h"
#include "vorn/rich_text/text_view_style.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/text_selection.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {

struct TableData;
struct TextViewLink;
struct PaintCtx;
struct MdCodeScroll;
struct MdTableScroll;
struct TextViewBlockFrame;
struct TextViewVirtualFrame;

// A named markdown plugin of a view: a parse function claiming nodes and a render function.
struct MdPlugin {
  base::Str name;
  MarkdownParseFn parse = nullptr;
  MarkdownRenderFn render = nullptr;
  void* data = nullptr;
};

struct SelSource;
struct SelSourceBlock;
struct SelSourceSpan;
struct SourceSegment;
struct MdNode;
struct MdRun;
struct ForegroundEntry;
struct RenderContext;

// The source-mapping state of one rendering (valid while the view renders): what the selection
// copies write around the text the view makes (text_view_inline.h).
struct TextViewSrcState {
  SelSourceBlock* block = nullptr;  // the current block source
  base::Str continuation;           // prefix after every line break inside the current block
  base::Str firstLinePrefix;        // consumed by the next block that does not continue the line
  base::Str lead;
  base::Str itemPrefix, itemContinuation;  // of the current list item
  bool newRun = true;
  SelSource* group = nullptr;  // the last mark group made, for the block it was made in
  u8 groupMarks = 0;
  base::Str groupTarget;
};

using TextViewCodeActionsFn = El* (*)(void* user, base::Str code, base::Str language);
using TextViewTableActionsFn = El* (*)(void* user, const TableData* table);
using TextViewImageSourceFn = ImageSource (*)(void* user, base::Str url);
// The handler may rewrite the link's target before the link renders.
using TextViewLinkFn = bool (*)(void* user, TextViewLink* link, App* app);
// A link's tooltip content, built in the view's owner's context (the window's link tooltip).
using TextViewLinkTooltipFn = El* (*)(Ctx* ctx, base::Str target, void* user);

// One override of a block kind's style: a style and the mask of its fields that apply.
struct TextViewOverride {
  bool set = false;
  Style style;
  u32 mask = 0;
};

struct TextView {
  base::Arena* arena = nullptr;  // the frame arena; null means the heap
  Ctx* ctx = nullptr;
  base::Str source;
  Entity<TextViewState> state;  // invalid: IntoEl keys an implicit one
  f32 fontSize = 16;
  f32 headingFontSize = 14;
  f32 codeFontSize = 13;
  f32 paragraphGap = 12;
  bool selectable = true;
  CursorKind cursor = CursorDefault;
  bool cursorSet = false;
  bool html = false;
  Listener onLink;
  i64 linkContext = 0;
  bool passLinkContext = false;
  Listener onTaskToggle;
  TextViewCodeActionsFn codeBlockActions = nullptr;
  void* codeBlockActionsData = nullptr;
  CodeBlockHighlighterFn codeHighlighter = nullptr;
  void* codeHighlighterData = nullptr;
  TextViewTableActionsFn tableActions = nullptr;
  void* tableActionsData = nullptr;
  TextViewImageSourceFn imageSource = nullptr;
  void* imageSourceData = nullptr;
  TextViewLinkFn linkHandler = nullptr;
  void* linkHandlerData = nullptr;
  TextViewLinkTooltipFn linkTooltip = nullptr;
  void* linkTooltipData = nullptr;
  El* root = nullptr;  // what IntoEl returned last
  base::ArenaVec<MdPlugin> plugins;
  f32 tableColumnWidth = 0;  // 0: measured
  bool tableScroll = false;
  bool codeBlockScroll = false;
  bool scrollable = false;
  int surfaceDepth = 0, tableCounter = 0, codeBlockCounter = 0;  // of one assembly pass
  int maxLines = -1;                                             // -1: no clamp
  SelectionFormat selectionFormat = SelectionPlain;
  TextViewStyle style;
  bool styleSet = false;
  TextViewOverride inlineCode, list, blockquote;
  TextViewOverride inheritedBlock;  // handed by the assembly from a container to its next block
  bool inverted = false;            // written by IntoEl
  bool inheritedColorCopy = false;  // written by IntoEl
  // Of one rendering (Inline and what it calls): the host's foreground table, the source markers
  // and the view-wide link counters.
  const ForegroundEntry* hostForegrounds = nullptr;
  int hostForegroundCount = 0;
  TextViewSrcState src;
  int inlineLinkCounter = 0, linkedImageCounter = 0;
  MarkdownExtensions extensions;
  vorn::Style refinement;
  u32 refinementMask = 0;
  TextViewMotion motion;
  bool motionSet = false;
  Listener onReveal;
  // Per frame, from the state (RevealFrame): its highlights, this frame's fade ranges, and the
  // pending reveal with the bounds record its target measures into.
  const RangeHighlightFrame* highlights = nullptr;
  StreamFadeRange* fades = nullptr;
  int fadeCount = 0;
  TextViewReveal* reveal = nullptr;
  Bounds* revealBounds = nullptr;
  // Of one assembly pass (IntoEl and the block builders): the kind of the block before (0 none,
  // 1 heading, 2 rule, 3 other) with the last heading's bottom padding, the colour and block style
  // a quote or surface hands its children, whether the item being built is a task, the nesting of
  // Blocks calls and the source slices of blocks that drew nothing.
  int prevBlock = 0;
  f32 headingBottom = 0;
  Rgba inheritedFg{0, 0, 0, 0};
  bool inheritedFgSet = false;
  bool inTaskItem = false;
  int blocksNesting = 0;
  bool collectSlices = false;
  base::Str sliceSource;
  base::ArenaVec<base::Str> pendingSlices;
  TextView* colorCopy = nullptr;             // the inherited-colour copy that renders at paint time
  TextViewBlockFrame* blockFrame = nullptr;  // of one assembly pass: the blocks it shows and measures
  u32 scrollKey = 0;

  // --- Element assembly (the frame arena) ---
  // The view as elements: the root column, or its scrolling wrapper.
  El* IntoEl();
  // Emits a container's blocks into parent (with rest: the first block into parent, the others
  // into rest); returns parent.
  El* Blocks(El* parent, const MdNode* container, int depth, bool tight, El* rest);
  // One block; null when it draws nothing.
  El* Block(const MdNode* node, int depth, bool tight, bool last);
  El* Item(const MdNode* item, base::Str marker, int depth);
  El* PluginBlock(const MdNode* node);
  base::Str BlockText(const MdNode* node);
  El* MarkBlockPlugin(El* el, base::Str text, base::Str markdown, bool hasSource, Span source);
  // A full-width column of the document's blocks with the builder's current fields.
  El* RenderDocument(const MdNode* document);
  // The frame's record of the top-level blocks it lays out: all of them (measured for later frames),
  // or, once a frame of the same document, width and style has measured them all, only those near
  // the visible part between two stand-ins of the others' heights. Null without a state or window.
  TextViewBlockFrame* BlockWindow(TextViewState* s, const MdNode* document);
  // The measuring layout and paint hooks of the root column (data: the frame record).
  static void BlocksArranged(PaintCtx* pc, El* root, void* frame);
  static void BlocksPainted(PaintCtx* pc, El* root, void* frame);
  // Of the outermost Blocks pass: what block `index` is handed, and the spacers around the shown ones.
  void WindowSeen(TextViewBlockFrame* frame, int index);
  void WindowAbove(El* parent, TextViewBlockFrame* frame);
  void WindowBelow(El* parent, TextViewBlockFrame* frame);
  // --- Virtual blocks (scrollable views; text_view_virtual_blocks.cpp) ---
  // Whether this frame's blocks may go through the virtual list (the view scrolls, has a live
  // state and a window, is no inherited-colour copy, and the window selection allows it). A view
  // that inherits its text colour stays virtual: its rows are built at layout, after the prepare
  // pass has handed the list's builder the colour (VirtualInheritedColor).
  // With a selection kept across the frame's reflow: whether its highlight comes from the reflow
  // record, and the record handed to VirtualBlocks (a drag), else null.
  bool VirtualAllowed(TextViewState* s, bool* retained, const TextSelectionReflow** handed);
  // The scrolling list of the document's top-level blocks, or null when they must be rendered in
  // full this frame (no measurements, or a reflow record whose ends lie outside the built rows).
  El* VirtualBlocks(TextViewState* s, const MdNode* document, u32 key, Listener onScroll, TextViewVirtualFrame** out,
                    const TextSelectionReflow* reflow);
  // The row renderer of the list: block `index` in a copy of the builder.
  static El* RenderVirtualBlock(void* frame, Ctx* rowCtx, int index);
  static void VirtualBlocksArranged(PaintCtx* pc, El* list, void* frame);
  static void VirtualBlocksPainted(PaintCtx* pc, El* list, void* frame);
  // Prepare hook of the inherited-colour copy: renders the view again in the colour it inherits.
  static void PrepareInheritedColor(PaintCtx* pc, El* el, Rgba inherited, void* copy);
  // Prepare hook of a virtual view's root that inherits its text colour: the style the colour
  // gives becomes the list builder's (the rows are built later, at layout) and the state's.
  static void VirtualInheritedColor(PaintCtx* pc, El* root, Rgba inherited, void* frame);
  // Steps 2 and 3 of IntoEl: the style (unless set explicitly) and the builder's overrides.
  void SettleStyle(App* app);

  // --- Code blocks ---
  El* CodeBlock(const MdNode* node);
  El* CodeLines(base::Str code, const CodeHighlight* highlights, int highlightCount, const SourceSegment* segments,
                int segmentCount, const MdNode* node);

  // --- Tables (text_view_table.cpp) ---
  El* Table(const MdNode* table);
  El* ScrollTable(const MdNode* table);
  // The measured columns of a table: count, alignments (0 none, 1 left, 2 centre, 3 right),
  // natural and minimum widths (separators included) and the sum of minimums and separators + 2.
  struct TableColumns {
    Rgba background;
    int count = 0;
    u8* alignments = nullptr;
    f32* widths = nullptr;
    f32* minimums = nullptr;
    f32 totalMinimum = 0;
  };
  bool MeasureTable(const MdNode* table, bool scroll, TableColumns* out);
  El* TableRow(const MdNode* row, int index, const TableColumns& columns);
  void AppendTableCells(El* row, const MdNode* rowNode, const f32* widths, const f32* minimums, int count,
                        const u8* alignments);
  El* TableWithActions(El* table, const MdNode* node, const TableColumns& columns);
  El* TableActionsRow(const MdNode* node, const TableColumns& columns, const u8* alignments);

  // --- Links ---
  Listener LinkListener(base::Str target);
  El* BindLinkedImage(El* el, base::Str target);

  // In the context's frame arena (the heap without one): the defaults, the source and the
  // default light colours, the style not marked as set.
  static TextView* New(Ctx* ctx, base::Str source);
  static TextView* NewHtml(Ctx* ctx, base::Str source);
  // An empty source whose text and updates come from the state.
  static TextView* New(Ctx* ctx, Entity<TextViewState> state);

  TextView* HostForegrounds(const RenderContext& context);

  // --- Inline rendering (frame arena; never null but for a failed allocation) ---
  // The runs of a paragraph-like node as elements, in `size` points and `colour` (kInheritFg
  // keeps the enclosing colour), weight level 0 to 3, alignment 0/1 start, 2 centre, 3 end.
  El* Inline(const MdNode* node, f32 size, Rgba colour, int level, int align);
  // One styled text element for a word or a whole line.
  El* Word(base::Str text, f32 size, Rgba colour, u8 marks, int level, base::Str link, Rgba highlight,
           bool hasHighlight);
  // A link's activation and pointer on an element (the target is borrowed for the frame).
  El* BindViewLink(El* el, base::Str target);

  // --- Source markers (nothing when the view is not selectable) ---
  SelSourceBlock* SrcOpen(base::Str open, base::Str close, bool continues);
  SelSourceBlock* SrcCell(const MdNode* row, const MdNode* cell, int columns, const u8* alignments);
  SelSource* SrcMarkGroup(u8 marks, base::Str target);
  El* SrcMark(El* el, u8 marks, base::Str target);
  El* SrcMap(El* el, const SourceSegment* segments, int count, int offset, bool atomic, SelSourceSpan* spans,
             int spanCount);
  El* SrcImage(El* el, const MdRun* run);
  void SrcBreak();

  // --- Per-element decorations ---
  El* RangeWashes(El* el, const MdNode* node, int start, int end, bool highlightWord, bool codeWord);
  bool RevealIn(const MdNode* node, int* offset) const;
  El* RevealMark(El* el, int elementStart, int target);

  // Sizes that are not finite numbers are refused (the value stays); masks lose the fields whose
  // lengths are not finite.
  TextView* Style(const TextViewStyle& s);
  TextView* Font(f32 size);
  TextView* HeadingFont(f32 size);
  TextView* ParagraphGap(f32 gap);
  TextView* InlineCodeStyle(const vorn::Style& s, u32 mask);
  TextView* ListStyle(const vorn::Style& s, u32 mask);
  TextView* BlockquoteStyle(const vorn::Style& s, u32 mask);
  TextView* Refine(const vorn::Style& s, u32 mask);
  TextView* Selectable(bool on);
  TextView* Cursor(CursorKind kind);
  TextView* SelFormat(SelectionFormat format);
  TextView* TableColumnWidth(f32 width);
  TextView* TableScroll(bool on);
  TextView* CodeBlockScroll(bool on);
  TextView* Scrollable(bool on);
  TextView* MaxLines(int lines);
  TextView* OnLink(Listener l);
  TextView* OnLinkWithContext(Listener l, i64 context);
  TextView* OnTaskToggle(Listener l);
  TextView* OnReveal(Listener l);
  TextView* Link(TextViewLinkFn fn, void* data);
  TextView* LinkTooltip(TextViewLinkTooltipFn fn, void* data);
  TextView* ImageSource(TextViewImageSourceFn fn, void* data);
  TextView* TableActions(TextViewTableActionsFn fn, void* data);
  TextView* CodeBlockActions(TextViewCodeActionsFn fn, void* data);
  TextView* CodeBlockHighlighter(CodeBlockHighlighterFn fn, void* data);
  TextView* Plugin(base::Str name, MarkdownParseFn parse, MarkdownRenderFn render, void* data);
  TextView* Plugin(const MarkdownPlugin& plugin);
  TextView* Plugin(const TextViewPlugin& plugin);
  TextView* MarkdownExtensionsSet(const MarkdownExtensions& set);
  TextView* MarkdownRawHtml(bool allow);
  TextView* MarkdownBlockParser(MarkdownParseFn parse, void* data);
  TextView* MarkdownBlockRenderer(base::Str name, MarkdownRenderFn render, void* data);
  TextView* Motion(TextViewMotion m);
  TextView* StreamFade(bool on);

  // The per-frame step of the state's highlights, reveal and fade (fade timer included).
  void RevealFrame(TextViewState* state);
  // Paint hooks of the scroll container (data: the builder): after layout and after paint.
  static void RevealArranged(PaintCtx* pc, El* container, void* view);
  static void RevealPainted(PaintCtx* pc, El* container, void* view);
  // After the view's text is painted: the handles of a touch selection in it (data: the builder).
  static void SelectionPainted(PaintCtx* pc, El* container, void* view);
};

// The paint hook of a plugin block inside a surface block that is a reveal target (data: the builder).
void SurfaceCustomPainted(PaintCtx* pc, El* el, void* view);
// The paint hook of the text element marked as the reveal target (data: the TextViewReveal).
void RevealLineMask(PaintCtx* pc, El* el, void* reveal);

// The style a view draws with: its own when set, else the installed text-view defaults' style,
// else the base theme's; with the view's own paragraph gap. When the defaults say views inherit
// their text colour and the refinement gives a colour other than the foreground, the style is
// adapted to that colour, and view->inverted records whether it inverted the style.
TextViewStyle TextViewEffectiveStyle(TextView* view, const App* app);

// Whether a block shows nothing: empty containers, blank paragraphs, definitions.
bool MdDrawsNothing(const MdNode* node);

TextView* MarkdownView(Ctx* ctx, base::Str source);
TextView* HtmlView(Ctx* ctx, base::Str source);

// Opens a link target with the kit's URL opener; nothing for null.
void MdOpenHref(const char* href);

// Either a plain string or a text view (the view when it is not null).
struct Text {
  base::Str str;
  TextView* view = nullptr;

  static Text FromStr(base::Str s);
  static Text FromView(TextView* v);
  // A copy; a view shares the style change with the value it came from.
  Text Style(const TextViewStyle& s) const;
  // The string; for a view with a live explicit state, the source of its current parse (empty
  // while nothing has been parsed); otherwise the view's own source.
  base::Str GetText(const App* app) const;
  // The view's elements, or a text element holding the string in the context's frame arena.
  El* IntoEl(Ctx* ctx) const;
};

}  // namespace vorn
