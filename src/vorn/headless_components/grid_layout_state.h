#pragma once
// The state entity of one tile grid: its areas with their own copies of the ids, the rules, the
// selected tile, and the pointer gesture in progress (moving or resizing a tile), plus the key
// actions that move, resize and select tiles. Every layout change goes through the grid engine
// (grid_engine.h) and is published to subscribers as a GridLayoutEvent; the grid element renders
// the state and wires its listeners to the handlers here.
//
//   press ── BeginAt / Press ── Select ── BeginDrag (base = result = committed areas)
//   drag move ── DragTo ── engine on the base ── result (kept when the engine refuses)
//   pointer up ── EndDrag ── Commit ── layout event (none when nothing changed)
//   key action ── GridLayoutHandleAction ── NudgeSelected / ResizeSelected / SelectAdjacent

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/grid_engine.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

enum GridGesture : u8 { GridGestureMove = 0, GridGestureResize = 1 };

struct GridLayoutEvent {
  u8 kind = 0;  // 0 layout changed, 1 selection changed
  const GridArea* areas = nullptr;
  int count = 0;
  bool selected = false;
  base::Str selected_id;
};

namespace grid_layout {
u32 MoveLeft();            // "grid_layout::MoveLeft"
u32 MoveRight();           // "grid_layout::MoveRight"
u32 MoveUp();              // "grid_layout::MoveUp"
u32 MoveDown();            // "grid_layout::MoveDown"
u32 ShrinkWidth();         // "grid_layout::ShrinkWidth"
u32 GrowWidth();           // "grid_layout::GrowWidth"
u32 ShrinkHeight();        // "grid_layout::ShrinkHeight"
u32 GrowHeight();          // "grid_layout::GrowHeight"
u32 SelectNextItem();      // "grid_layout::SelectNextItem"
u32 SelectPreviousItem();  // "grid_layout::SelectPreviousItem"
base::Str Context();       // "GridLayout"
}  // namespace grid_layout

struct GridLayoutState {
  base::Vec<GridArea> areas;
  base::Arena* ids = nullptr;  // NUL-terminated copies of every area id
  GridLayoutRules rules;
  bool draggable = true, resizable = true;
  FocusHandle focus = 0;
  bool has_selection = false;
  base::Str selected_id;
  bool keyboard = false;
  bool pressed = false;
  float press_x = 0, press_y = 0;
  bool dragging = false;
  base::Str active_id;
  GridGesture gesture = GridGestureMove;
  float origin_x = 0, origin_y = 0;
  base::Vec<GridArea> drag_base, drag_result;
  float delta_x = 0, delta_y = 0;
  bool has_delta = false;
  float drag_width = 0, drag_col_width = 0, drag_row_height = 0, drag_gap_x = 0, drag_gap_y = 0;
  EntityId self;
  // Written by the element every frame.
  float shown_row_height = 0, shown_gap_x = 0, shown_gap_y = 0;
  int shown_cols = 12;
  bool reflowed = false;

  GridLayoutState();
  GridLayoutState(const GridLayoutState&) = delete;
  GridLayoutState& operator=(const GridLayoutState&) = delete;
  ~GridLayoutState();

  // --- Configuration (no notification) ---
  GridLayoutState& DefaultAreas(const GridArea* list, int n);
  GridLayoutState& Cols(int cols);
  GridLayoutState& Compaction(bool on, Axis axis);
  GridLayoutState& PreventCollision(bool on);
  GridLayoutState& Draggable(bool on);
  GridLayoutState& Resizable(bool on);
  GridLayoutState& Normalize();
  GridLayoutState& Adopt(const GridArea* list, int n);

  // --- Queries ---
  GridLayoutRules Rules() const { return rules; }
  const GridArea* Areas(int* count) const;
  const GridArea* Area(base::Str id) const;
  bool SelectedItem(base::Str* out) const;
  bool ActiveItem(base::Str* out) const;
  bool SelectedArea(GridArea* out) const;
  bool IsGestureAllowed(base::Str id, GridGesture g) const;
  const GridArea* DisplayedAreas(Ctx* ctx, int* count) const;

  // --- Changes ---
  void SetAreas(Ctx* ctx, const GridArea* list, int n);
  void SetCols(Ctx* ctx, int cols);
  void SetCompaction(Ctx* ctx, bool on, Axis axis);
  void SetPreventCollision(Ctx* ctx, bool on);
  void SetDraggable(Ctx* ctx, bool on);
  void SetResizable(Ctx* ctx, bool on);
  void SetSelectedItem(Ctx* ctx, bool on, base::Str id);
  bool ApplySelection(bool on, base::Str id);
  void Select(Ctx* ctx, bool on, base::Str id);
  bool Commit(Ctx* ctx, const base::Vec<GridArea>* next);
  bool MoveItem(Ctx* ctx, base::Str id, int col, int row);
  bool ResizeItem(Ctx* ctx, base::Str id, int col_span, int row_span);
  bool NudgeSelected(Ctx* ctx, int dcol, int drow);
  bool ResizeSelected(Ctx* ctx, int dcols, int drows);
  bool SelectAdjacent(Ctx* ctx, bool forward);

  // --- Gestures ---
  void Press(Ctx* ctx, base::Str id, float x, float y);
  void BeginDrag(Ctx* ctx, base::Str id, GridGesture g);
  void DragTo(Ctx* ctx, float x, float y, Bounds bounds, float row_height, float gap_x, float gap_y);
  void EndDrag(Ctx* ctx);
  bool CancelDrag(Ctx* ctx);
  void ClearDrag();
};

void GridLayoutInitKeys();
bool GridLayoutHandleAction(GridLayoutState* s, Ctx* ctx, u32 action);

// --- Listeners of the grid element ---
void OnGridAction(GridLayoutState* s, Ctx* ctx, const ActionEvent* e);
void BeginAt(GridLayoutState* s, Ctx* ctx, const MouseDownEvent* e, int index, bool may_drag, GridGesture g);
// The argument: the area index in the low 32 bits, bit 32 set for a drag-handle-only tile.
void OnGridItemDown(GridLayoutState* s, Ctx* ctx, const MouseDownEvent* e, u64 arg);
void OnGridResizeDown(GridLayoutState* s, Ctx* ctx, const MouseDownEvent* e, u64 index);
void OnGridHandleDown(GridLayoutState* s, Ctx* ctx, const MouseDownEvent* e, u64 index);
void OnGridSurfaceDrag(GridLayoutState* s, Ctx* ctx, const DragMoveEvent* e);
void OnGridSurfaceUp(GridLayoutState* s, Ctx* ctx, const MouseUpEvent* e);

}  // namespace vorn
