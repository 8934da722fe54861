#pragma once
// The diff viewer: the styled component that shows a DiffState entity. A `Diff` builder lives for
// one frame in the frame arena; it holds the options and the caller's arrays (annotations,
// decorations, span highlights, gutter markers) and turns them into the viewer's element. All
// lasting data (rows, measured heights, scroll offsets, selections, painted runs) is the state's.
//
//   Diff::IntoEl ─┬─ root (key context "Diff", focus, listeners, RecordDiffScrollRange)
//                 ├─ horizontal range: code width of the eight widest lines ── spacer, scrollbar
//                 └─ "diff-bounce" ── VirtualList ── ui_diff_RenderRow (diff_view_rows.cpp)
//                                                      └─ line side ── code column (diff_view_code.cpp)
//   pointer on code ── diff_view_select.cpp (text selection, hover, clicks, touch)

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/data_view/diff_state.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/touch.h"

namespace vorn {
struct PaintCtx;
struct El;
struct Window;
}  // namespace vorn

namespace vorn::component {

enum class DiffHunkSeparator : u8 { Metadata = 0, LineInfo = 1, Simple = 2 };
enum class DiffChangeIndicator : u8 { Signs = 0, Bars = 1, None = 2 };

using DiffRenderAnnotationFn = El* (*)(Ctx* ctx, const DiffAnnotation* annotation, void* data);
using DiffRenderGutterMarkerFn = El* (*)(Ctx* ctx, const DiffGutterMarker* marker, void* data);
using DiffRenderHeaderFn = El* (*)(Ctx* ctx, const DiffFile* file, void* data);
using DiffAddAnnotationFn = void (*)(Ctx* ctx, const DiffLineRange* range, void* data);
using DiffLineClickFn = void (*)(Ctx* ctx, const DiffLinePosition* position, const ClickEvent* click, void* data);
using DiffTextHoverFn = void (*)(Ctx* ctx, const DiffTextPosition* position, Modifiers modifiers, void* data);
using DiffTextClickFn = bool (*)(Ctx* ctx, const DiffTextPosition* position, const ClickEvent* click, void* data);

struct Diff {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Entity<DiffState> state{kNoEntity};
  bool line_numbers = true;
  bool syntax_highlight = true;
  bool header_visible = true;
  DiffHunkSeparator hunk_separator = DiffHunkSeparator::Metadata;
  DiffChangeIndicator change_indicator = DiffChangeIndicator::Signs;
  bool change_background = true;
  bool soft_wrap = false;
  float split_ratio = 0.5f;
  const DiffAnnotation* annotations = nullptr;
  int annotation_count = 0;
  DiffRenderAnnotationFn render_annotation = nullptr;
  void* render_annotation_data = nullptr;
  const DiffDecoration* decorations = nullptr;
  int decoration_count = 0;
  const DiffSpanHighlight** span_highlights = nullptr;
  int span_highlight_count = 0;
  const DiffGutterMarker* gutter_markers = nullptr;
  int gutter_marker_count = 0;
  DiffRenderGutterMarkerFn render_gutter_marker = nullptr;
  void* render_gutter_marker_data = nullptr;
  DiffRenderHeaderFn header = nullptr;
  DiffRenderHeaderFn header_prefix = nullptr;
  DiffRenderHeaderFn header_title_suffix = nullptr;
  DiffRenderHeaderFn header_suffix = nullptr;
  void* header_data = nullptr;
  DiffAddAnnotationFn on_add_annotation = nullptr;
  void* on_add_annotation_data = nullptr;
  DiffLineClickFn on_line_click = nullptr;
  void* on_line_click_data = nullptr;
  DiffTextHoverFn on_text_hover = nullptr;
  void* on_text_hover_data = nullptr;
  DiffTextClickFn on_text_click = nullptr;
  void* on_text_click_data = nullptr;
  bool has_text_cursor = false;
  CursorKind text_cursor = CursorIBeam;

  // In the context's frame arena (the heap without one).
  static Diff* New(Ctx* ctx, Entity<DiffState> state);
  Diff* LineNumber(bool on);
  Diff* SyntaxHighlight(bool on);
  Diff* HeaderVisible(bool on);
  Diff* HunkSeparator(DiffHunkSeparator look);
  Diff* ChangeIndicator(DiffChangeIndicator look);
  Diff* ChangeBackground(bool on);
  Diff* SoftWrap(bool on);
  // Below 0.1 becomes 0.1, above 0.9 becomes 0.9, NaN or infinite 0.5.
  Diff* SplitRatio(float ratio);
  Diff* Annotations(const DiffAnnotation* list, int count);
  Diff* RenderAnnotation(DiffRenderAnnotationFn fn, void* data);
  Diff* AnnotationContent(DiffRenderAnnotationFn fn, void* data);
  Diff* Decorations(const DiffDecoration* list, int count);
  // Keeps a sorted array of pointers to the records in the builder's arena: by path, side, line
  // and the record's place in the given array.
  Diff* SpanHighlights(const DiffSpanHighlight* list, int count);
  Diff* GutterMarkers(const DiffGutterMarker* list, int count);
  Diff* RenderGutterMarker(DiffRenderGutterMarkerFn fn, void* data);
  Diff* Header(DiffRenderHeaderFn fn, void* data);
  Diff* RenderHeader(DiffRenderHeaderFn fn, void* data);
  Diff* HeaderPrefix(DiffRenderHeaderFn fn, void* data);
  Diff* RenderHeaderPrefix(DiffRenderHeaderFn fn, void* data);
  Diff* HeaderTitleSuffix(DiffRenderHeaderFn fn, void* data);
  Diff* RenderHeaderTitleSuffix(DiffRenderHeaderFn fn, void* data);
  Diff* HeaderSuffix(DiffRenderHeaderFn fn, void* data);
  Diff* RenderHeaderSuffix(DiffRenderHeaderFn fn, void* data);
  Diff* OnAddAnnotation(DiffAddAnnotationFn fn, void* data);
  Diff* OnLineClick(DiffLineClickFn fn, void* data);
  Diff* OnTextHover(DiffTextHoverFn fn, void* data);
  Diff* OnTextClick(DiffTextClickFn fn, void* data);
  Diff* TextCursor(CursorKind kind);
  // The viewer's element; an empty one when the state entity is gone.
  El* IntoEl();

  // --- Read by the rows ---
  bool MarkersShown() const { return render_gutter_marker && gutter_marker_count > 0; }
  bool AnnotationsShown() const { return render_annotation && annotation_count != 0; }
};

// The record a line's code and hover handlers carry, in the frame arena.
struct DiffLineHandler {
  Diff* builder = nullptr;
  int file = 0;
  DiffSide side = DiffSide::Original;
  int line = -1;
};

// The display width of a text in terminal cells, cluster by cluster: 2 for a wide or fullwidth
// base or an emoji shown as emoji, 0 for clusters of zero-width characters only, 1 otherwise.
int DiffDisplayCells(base::Str text);

// The root's after-layout hook: releases last frame's runs, records the bounds and the
// horizontal range, keeps a touch selection alive.
void RecordDiffScrollRange(PaintCtx* pc, El* root, void* state);

// The element of one row; an empty element for a gone state or a row outside `rows`.
El* ui_diff_RenderRow(void* builder, Ctx* ctx, int row);

// --- Theme and geometry helpers shared by the viewer's files ---
Rgba DiffToken(const Ctx* ctx, const char* key);
Rgba DiffAlpha(Rgba c, int alpha);
Rgba DiffAlphaTimes(Rgba c, float factor);
float DiffFontSize(const Ctx* ctx);
// The line selection covers this side's line (by number).
bool DiffLineSelected(const DiffState* s, const DiffFile* f, DiffSide side, u64 number);
// The mapping of a byte offset of a line's text to its display, and back.
int DiffDisplayOffset(const DiffFile* f, DiffSide side, int line, int offset);
int SourceOff(const DiffFile* f, DiffSide side, int line, int display);

// --- The code column (diff_view_code.cpp) ---
El* DiffCodeColumn(Ctx* ctx, Diff* b, DiffState* s, int file, DiffSide side, int line, bool changed, bool selected);
// The spans of a sorted, non-overlapping list that overlap [start, end), clipped and made relative
// to start, in the frame arena; null and 0 when none does.
const TextSpan* DiffHighlightSlice(Ctx* ctx, const TextSpan* spans, int count, int start, int end, int* out_count);
void RecordDiffCodeRun(PaintCtx* pc, El* run, void* record);
void RecordDiffCodeWidth(PaintCtx* pc, El* container, void* state);

// --- Text selection, hover and touch (diff_view_select.cpp) ---
bool DiffTextAt(DiffState* s, const DiffLineHandler* record, base::PointF point, Bounds bounds, DiffTextPosition* out);
bool SameTextHover(const DiffState* s, const DiffTextPosition* position, Modifiers modifiers);
const DiffCodeRunGeometry* DiffSelectionRun(const DiffState* s, int file, DiffSide side, base::PointF point);
void DiffSelectionAt(DiffState* s, PaintCtx* pc, const DiffCodeRunGeometry* run, int granularity, base::PointF point,
                     int out[2]);
bool UpdateDiffTextEndpoint(DiffState* s, PaintCtx* pc, const DiffCodeRunGeometry* run, base::PointF point);
void ExtendDiffTextSelection(DiffState* s, Ctx* ctx, base::PointF point);
void DiffSelectionScrollTick(DiffState* s, Ctx* ctx, const void* tick);
bool DiffTouchSnapshot(DiffState* s, Window* w, TouchSelectionSnapshot* out);
int ExtendDiffTouch(DiffState* s, Window* w, int end, base::PointF point);
int MoveDiffTouchEndpoint(DiffState* s, Window* w, int end, base::PointF point, bool* changed);
void ClearDiffTouch(DiffState* s, Window* w);
base::Str CopyDiffTouch(DiffState* s, base::Arena* arena);
void EndDiffTouchDrag(DiffState* s, Window* w);
bool DiffTouchCaret(DiffState* s, int file, int offset, bool end, Bounds* out);
void PaintDiffTouchHandles(PaintCtx* pc, El* root, void* state);
bool DiffRunBounds(Window* w, DiffSide side, int line, Bounds* out);

// Handlers, each bound to the state entity.
void OnDiffSelectionMove(DiffState* s, Ctx* ctx, const MouseMoveEvent* e);
void OnDiffSelectionDrag(DiffState* s, Ctx* ctx, const DragMoveEvent* e);
void OnDiffTextMove(DiffState* s, Ctx* ctx, const MouseMoveEvent* e, u64 record);
void OnDiffTextClick(DiffState* s, Ctx* ctx, const ClickEvent* e, u64 record);
void OnDiffCodeDown(DiffState* s, Ctx* ctx, const MouseDownEvent* e, u64 record);
void OnDiffCodeLongPress(DiffState* s, Ctx* ctx, const LongPressEvent* e, u64 record);
void OnDiffTextLeave(DiffState* s, Ctx* ctx, const HoverEvent* e, u64 record);
void OnDiffModifiersChanged(DiffState* s, Ctx* ctx, const Modifiers* m, u64 builder);

}  // namespace vorn::component
