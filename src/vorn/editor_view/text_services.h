#pragma once
// What the text editing model may use of the editor view: the wrap map that every input state
// embeds, its catch-up and rebuild (edits and readers between frames bring it up to date), the
// wrapped rows of a buffer line (wrap_map.cpp), and the upkeep of the input's decorations after
// every splice, after a whole-text rewrite and at the state's destruction (decoration_upkeep.cpp).

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/display_rows.h"
#include "vorn/editor_view/wrap_tree.h"

namespace vorn {

struct InputState;
struct PaintCtx;
struct WrapShapedCache;

// One character's width in the wrap map's font, with whether its widths add up (0 not tested,
// 1 additive, 2 not); code point 0 marks an empty slot.
struct WrapCharWidth {
  u32 codepoint = 0;
  f32 width = 0;
  u8 additive = 0;
};

// Wrap rows that folds hide, summed over the hidden runs before each run, so that rows above a
// line stay a logarithmic lookup with folds and soft wrap together. Valid for the key it records.
struct InputFoldRowsCache {
  base::Vec<i32> before;      // one per hidden run, plus the total
  base::Vec<i32> start_rows;  // wrap rows above each hidden run
  u64 text_version = 0;
  u64 fold_version = 0;
  i64 wrap_count = -1;
  int rows_total = -1;
  int runs = -1;
};

// The soft-wrap map of a multi-line input: one tree node per buffer line plus the settings it was
// built for. The edit path's changed range, the lines queued for re-wrapping and the chip widths
// are the state's own (`dirty`, `rewrapLines`, `tokenWidths`).
struct InputWrapMap {
  InputWrapMap() = default;
  InputWrapMap(const InputWrapMap&) = delete;
  InputWrapMap& operator=(const InputWrapMap&) = delete;
  ~InputWrapMap();

  InputWrapTree tree;
  i64 wrap_count = 0;  // lines wrapped so far
  u8 nested_build = 0;
  u8 valid = 0;
  u64 wrapped_version = 0;  // the text version the tree reflects
  f32 width = 0;            // 0: the input does not wrap
  f32 font_size = 0;
  u16 font_weight = 0;
  i32 tab_size = 2;
  u8 indent_mode = 1;  // the WrappingIndent the tree was built with
  i32 rows_total = 0;
  f32 laid_out_width = 0;
  f32 space_advance = 0;  // 0 or less: not measured yet
  WrapShapedCache* shaped_cache = nullptr;
  // Lines last wrapped without a paint context (estimated widths): the next catch-up that can
  // measure wraps them again, so estimates never outlive a frame.
  base::Vec<i32> estimated_lines;
  u8 indent_setting = 1;  // the input's WrappingIndent setting
  // One line whose rows are exact only up to the row starting at pending_from (a byte offset in
  // the line); the rows after it stand in until later frames re-wrap them (an edit's re-wrap
  // that did not settle within its bound leaves them). With pending_meets the rows after it are
  // exact rows of the text before the edits, moved by them: a re-wrap that meets one of them is
  // done there. -1: no such line.
  i32 pending_line = -1;
  i32 pending_from = 0;
  u8 pending_meets = 0;
  // Whether the pending line's last stretch took the shaped path (no cheaper measurer is exact
  // for its text): frames then re-wrap kWrapShapedStretch bytes of it, and a caret far beyond its
  // exact rows gets an island instead of the rows up to it.
  u8 pending_shaped = 0;
  // An island of the pending line past pending_from: the rows starting from island_from to
  // island_to (byte offsets in the line) are those a wrap starting at island_from makes, so a
  // re-wrap from pending_from that meets one of them is exact up to island_to there; the rows
  // between stand in. It holds the caret's row when the caret went far beyond the exact rows.
  // -1: none.
  i32 island_from = -1;
  i32 island_to = -1;
  // Lines at least this long are wrapped exactly at their start only and finished by later
  // frames (the pending line), so that no frame wraps a whole long line.
  i32 lazy_line_bytes = 1 << 20;
  // The text version and window frame of the last frame's update, and whether that frame shows
  // an edit: such a frame re-wraps stand-in rows only as far as the caret needs, so a keystroke's
  // frame never also pays a stretch; frames without an edit re-wrap kWrapPendingStretch bytes.
  u64 frame_version = 0;
  u64 frame_number = 0;
  u8 frame_edited = 0;
  InputFoldRowsCache fold_rows;
  // Character widths for the font they were filled for (tables_size, tables_weight; a size of 0
  // means never filled): ASCII by code point (-1 unknown), the rest by open addressing.
  f32 ascii_widths[128] = {};
  WrapCharWidth* other_widths = nullptr;  // heap, other_cap slots (a power of two)
  i32 other_cap = 0;
  i32 other_count = 0;
  f32 tables_size = 0;
  u16 tables_weight = 0;
};

// Bytes of stand-in rows a frame without an edit re-wraps: a few milliseconds of line breaking,
// or, where every width is shaped, of shaping.
constexpr int kWrapPendingStretch = 128 << 10;
constexpr int kWrapShapedStretch = 4 << 10;

// Applies the edits and the queued lines since the map was built; a no-op for an invalid map.
void WrapMapCatchUp(InputState* state, PaintCtx* paint);
// Re-wraps the stand-in rows of the pending line (see InputWrapMap::pending_line) from where they
// start until the row holding byte `until` of the line at least; true while some remain.
bool WrapMapContinuePending(InputState* state, PaintCtx* paint, int until);
// Wraps every line again for the map's settings.
void WrapMapRebuild(InputState* state, PaintCtx* paint);
// Whether soft wrap shapes the input's rows (soft wrap on, multi-line, a valid map with a
// width), after bringing the map up to date as readers do.
bool InputWrapMapActive(const InputState* state);
// The row count of a buffer line with its row starts (the first 0) and continuation indent x;
// brings the map up to date first. 1 with the single start 0 when the line is not soft-wrapped
// or out of range. Every out-parameter may be null.
int InputWrapRows(const InputState* state, int line, const i32** starts, f32* indent_x);
// The wrapped rows of the whole text: the map's total when it is valid; else 0 before any
// layout, or the line count.
int InputWrapRowCount(const InputState* state);

// After the bytes `replaced` (old-text offsets) became newLength new bytes: every decoration
// shifts, emptied text and range decorations go, marks stay (as points when their text went).
void InputDecorationsAdjustForEdit(InputState* state, Selection replaced, int newLength);
// After the whole text was rewritten: every collection is emptied; handles and ids survive.
void InputDecorationsReset(InputState* state);
// From the state's destructor: every record is marked dead and loses the state, so a handle that
// outlives the state reaches nothing.
void InputDecorationsFree(InputState* state);

}  // namespace vorn
