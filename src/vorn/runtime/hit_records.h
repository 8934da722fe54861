#pragma once
// What a painted frame records for pointer input: one hit rectangle per painted element with
// pointer behaviour (in painted order, each knowing its parent's index), one scroll area per
// scrollable element, the text hits and the inputs painted in the frame. Pointer input reads
// only these lists, never the element tree, so it always sees what is on screen.
//
// Records are plain values copied bytewise into the paint context's lists; their strings and
// pointers live in the frame arena and die with the frame.

#include "vorn/base/func.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct PaintCtx;
struct InputState;
struct SliderState;
struct RenderImage;
struct El;
struct LinkTips;
struct SelSource;
struct SelSourceMap;
struct SelSourceBlock;
struct CursorImage;

// Element ids -1 to -4 mark window chrome; -4 is the title bar.
inline constexpr int kHitTitleBarId = -4;

enum HitFlags : u16 {
  HitStopClick = 1 << 0,
  HitStopMouseDown = 1 << 1,
  HitFocusOnPress = 1 << 2,
  HitSuppressTextSelection = 1 << 3,
  HitKeepTextSelection = 1 << 4,
  HitTakeFocusWhenPressed = 1 << 5,  // the tabs of a tab list
  HitSetsCursor = 1 << 6,            // decides the cursor even with kind 0 (and for its descendants)
  HitNotSelectableText = 1 << 7,     // text here is not selectable: the arrow, not the I-beam
  // Recorded only for its tip: hover shows the tip, and everything else (presses, clicks, hover
  // ids, cursors) passes through to the records below, as if it were not there.
  HitTipOnly = 1 << 8,
};

// A press-outside owner around a painted element: its focus id and the next owner outward.
// Links live in the frame's arenas.
struct PaintIdLink {
  int focusId;
  const PaintIdLink* next;
};

struct HitRect {
  Bounds bounds;
  int id;
  int clickSub;              // an inline link's raw link id
  const PaintIdLink* chain;  // the press-outside owners where the enclosing deferred element was declared
  int focusId;
  int parent;  // index in the hit list, -1 for the root
  Listener onMouseDown;
  u8 mouseDownPhase;  // DispatchPhase
  Listener onMouseUp;
  u8 mouseUpPhase;
  Listener onClick;
  base::Func0 onClickFn;
  Listener onMouseDownOut, onMouseUpOut;
  Listener onMouseMove, onDragMove, onScrollWheel;
  Listener onPinch, onGesture, onTouch, onLongPress, onHover;
  base::Str dragKind;  // drag source: kind, int value, payload
  int dragValue;
  void* dragPayload;
  base::Str dropKind;
  Listener onDrop;
  u32 action;  // click action: action id, focus handle, argument
  u32 actionFocus;
  i64 actionArg;
  base::Str tooltip;
  base::Str tip2;       // the extension record's second tip text
  i8 tooltipPlacement;  // -1 when the element names none
  u8 tooltipAlign;
  i32 tipDelay;   // the element's tip show delay (-1 the default)
  bool plainTip;  // the element's builder gave it a plain tip
  u8 cursor;      // CursorKind
  CursorImage* customCursor;
  SliderState* slider;
  u8 sliderAxis;
  u32 textScope;
  u16 flags;           // HitFlags
  bool auxClick;       // auxiliary (middle) clicks reach the click listener
  bool auxRightClick;  // and so do right clicks
  int sceneContext;    // the retained scene's context it was painted in (0 the root)
  int layer;           // the paint layer (0 the main walk, deferred layers above)
  LinkTips* linkTips;  // tips of the links inside a text element
};

// The pointer's shapes. Kinds 10 and 13 are second names of the two resize cursors; 14 (a
// diagonal resize) and 15 show the arrow. A left-right or up-down resize cursor also marks a
// resize handle: the pointer leaving the window ends its drag.
enum CursorKind : u8 {
  CursorDefault = 0,  // the arrow
  CursorIBeam = 1,
  CursorPointingHand = 2,
  CursorResizeLeftRight = 3,
  CursorResizeUpDown = 4,
  CursorCrosshair = 5,
  CursorClosedHand = 6,
  CursorOpenHand = 7,
  CursorResizeLeft = 8,
  CursorResizeRight = 9,
  CursorResizeColumn = 10,
  CursorResizeUp = 11,
  CursorResizeDown = 12,
  CursorResizeRow = 13,
  CursorResizeDiagonal = 14,
  CursorIBeamVertical = 16,
  CursorNotAllowed = 17,
  CursorDragLink = 18,
  CursorDragCopy = 19,
  CursorContextMenu = 20,
};

// Placement bits of a scroll area's bars.
enum ScrollPlacementBits : u8 { ScrollVerticalBarLeft = 1, ScrollHorizontalBarTop = 2 };

// Wheel flags of a scroll area.
enum ScrollWheelFlags : u8 {
  ScrollFilterHorizontal = 1,  // horizontal wheel movement passes the axis lock
  ScrollFilterVertical = 2,
  ScrollVerticalToHorizontal = 4,  // a vertical wheel scrolls the area horizontally
};

struct ScrollRect {
  int id;
  f32 x, y, width, height;
  f32 contentHeight;
  f32 offsetY;
  f32 contentWidth;
  f32 offsetX;
  f32 viewportWidth, viewportHeight;  // above 0 they replace the bounds size as the visible size
  f32 hTrackStartInset, hTrackEndInset;
  u8 placement;  // ScrollPlacementBits
  bool horizontalBar, verticalBar;
  bool barsShown;
  f32 barThickness;
  f32 idleThumbInset, idleThumbMin;
  f32 pressThumbInset, pressThumbMin;
  f32 dragThumbInset, dragThumbMin;
  u8 wheelFlags;            // ScrollWheelFlags
  int ownHitIndex;          // -1 for none
  int contentHitIndex;      // first hit rectangle painted inside the area, -1 for none
  int hitEnd;               // one past the last hit rectangle painted inside the area, -1 before the end
  Listener onScroll;        // receives ScrollEvent
  InputState* scrollState;  // the text input whose offsets this area shows, or null
};

// A native view's painter, told after the deferred layers which rectangles were painted over it
// (the occluders recorded after its start index; null and 0 when none).
using OverlayFn = void (*)(void* ctx, const Bounds* occluders, int count);
struct OverlayCallback {
  OverlayFn fn;
  void* ctx;
  int occluderStart;
};

// A run of painted text that a point can be mapped into: where it lies and how to shape it again,
// its share of the window-wide text numbering and what copying and scoping need of it.
struct TextHit {
  // What the walks over a frame's hits (copies, owner and scope checks) read of every hit comes
  // first, within 64 bytes, so that a walk over many hits reads as little of each as it can.
  base::Str text;     // null for a hit that only blocks the pointer
  int textStart = 0;  // the first window-wide text index of the hit
  int scope = 0;
  EntityId owner = kNoEntity;
  SelSource* selSrc = nullptr;
  SelSourceMap* selMap = nullptr;
  // selSrc's block and whether that block continues its line, read while the source is at hand:
  // a copy of plain text needs only these of each hit, and the sources and blocks lie scattered
  // over the frame's arena.
  SelSourceBlock* selBlock = nullptr;
  u8 selBlockContinues = 0;
  u8 continuesSource = 0;
  u8 atom = 0;         // an image atom: one unit when selected
  u8 customBlock = 0;  // a block selected as a whole
  u8 atomic = 0;       // an atomic inline: a pointer inside snaps to its start or end
  u8 hasCell = 0;
  u8 wrap = 0;
  u8 align = 0;  // TextAlign
  Bounds box;    // where the text is laid out
  Bounds clip;   // the visible clip at registration (the viewport without one)
  Bounds cell;   // the table cell with cell-wise selection, when hasCell
  f32 fontSize = 14;
  f32 wrapWidth = 0;  // 0: the box width
  u16 style = 0;      // the element's text style word (weight, family)
  f32 lineHeightFactor = 0;
  int layer = 0;
  El* el = nullptr;         // set when the text has font ranges: re-shaped from the element
  El* container = nullptr;  // the enclosing selection container
};

// The source text of a selection-aware element and the hits and text indices painted inside it.
struct SourceBlock {
  base::Str source;
  EntityId owner = kNoEntity;
  int scope = 0;
  int hitsStart = 0, hitsEnd = 0;
  int indexStart = 0, indexEnd = 0;
  int atom = -1;
  // The block's hits read as one text, when a plain copy may take them in one piece: every hit is
  // text of the first one's owner, scope and source block, each after the first continues its
  // source, and their texts lie one after another in memory. Null otherwise.
  base::Str hitsText;
};

// --- Look-ups over the last painted frame ---

// The text input painted in the last frame whose bounds contain the point, last painted first.
InputState* InputAtPosition(PaintCtx* pc, f32 x, f32 y);
// The hit rectangle record under a point, last painted first; null for none.
HitRect* HitTestRect(PaintCtx* pc, f32 x, f32 y);
// Its click id, 0 for none.
int HitTest(PaintCtx* pc, f32 x, f32 y);
// The last painted record under a point that accepts drops of the type (byte-equal); null for a
// null type or none.
HitRect* HitTestDrop(PaintCtx* pc, f32 x, f32 y, base::Str type);
// The table cell under a point, last painted first.
bool TextTableCellAt(PaintCtx* pc, f32 x, f32 y, Bounds* cell);
// Whether a block selected as a whole lies inside a selection dragged between two points.
bool CustomBlockIsSelected(Bounds block, base::PointF a, base::PointF b);

}  // namespace vorn
