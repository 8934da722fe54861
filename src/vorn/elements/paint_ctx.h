#pragma once
// The paint and layout context of one window: every measuring, painting and hit-testing
// function takes it first. Most fields live for one frame (reset by the frame driver,
// filled by the paint pass, read by lookups until the next frame); the measurement cache
// and the retained scene live across frames and are released by their own owners.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/style.h"

namespace vorn {

struct App;
struct Window;
struct El;
struct PaintApp;
struct PaintTarget;
struct SceneState;
struct HitRect;
struct DeferredPaint;
struct OverlayCallback;
struct ScrollRect;
struct TextHit;
struct SourceBlock;
struct InputState;
struct TextMeasSlot;
struct TextFontRange;
struct SelectionReflow;

// A small open-purpose slot of the context: a pointer, a count and a word.
struct PaintSlotRecord {
  void* ptr = nullptr;
  int count = 0;
  u16 word = 0;
};

struct PaintCtx {
  // --- Links and target ---
  App* app = nullptr;
  Window* window = nullptr;
  PaintApp* paintApp = nullptr;   // font cache and paint resources; text needs it to shape
  PaintTarget* target = nullptr;  // null between frames
  u8 platformFlag = 0;
  u8 clearReplayMode = 0;  // how a clear replays inside a damage rectangle (same pixels)
  SceneState* scene = nullptr;

  // --- Geometry ---
  float opacity = 1;
  float dpi = 96;
  float viewportW = 0, viewportH = 0;
  float inset = 0;  // distance anchored elements keep from the window's edges

  // --- Per-frame interaction state, copied from the window by the frame driver ---
  int hoveredId = 0;
  int pressedId = 0;
  int focusedId = 0;
  int dragOverId = 0;            // click id of the element under a drag
  base::Str dragType{};          // payload type being dragged
  base::PointF pointer{-1, -1};  // (-1, -1) while the pointer is outside
  bool pointerInHoverOnly = false;
  base::PointF pressPos{};
  bool buttonDown = false;
  int draggedScrollId = 0;
  u8 dragAxis = 0;
  u32 modifiers = 0;

  PaintSlotRecord slots[16][4];

  // --- Paint walk state ---
  int hitIndex = -1;
  Bounds clip;
  bool hasClip = false;
  bool inspectorPicking = false;
  bool inspectorFound = false;
  int inspectorPickRank = 0;
  int inspectorPickDepth = 0;  // paint depth of the picked element
  int paintDepth = 0;
  int layer = 0;
  bool groupHovered = false;
  u32 idChain = 0;
  u32 deferredChain = 0;
  El* selectionContainer = nullptr;
  int pluginDepth = 0;
  bool wantsFrame = false;
  Style inspectorStyle;
  Bounds inspectorBounds;

  // --- Named groups: the stack of the preparation walk, and the window's two record
  // tables (written by this frame's placement, read by the next frame's preparation) ---
  GroupEntry groupStack[kGroupStackMax] = {};
  int groupCount = 0;
  GroupRecord groupsPending[kGroupRecordMax] = {};
  int groupsPendingCount = 0;
  GroupRecord groupsCurrent[kGroupRecordMax] = {};
  int groupsCurrentCount = 0;

  // --- Per-frame records ---
  base::Vec<HitRect> hits;
  bool acceptsDrops = false;
  base::Vec<DeferredPaint> deferred;
  base::Vec<OverlayCallback> overlayCallbacks;
  base::Vec<Bounds> occluders;
  base::Vec<ScrollRect> scrollRects;
  base::Vec<TextHit> textHits;
  base::Vec<SourceBlock> selSources;
  base::Vec<Bounds> tableCells;
  Bounds cellBounds;
  int cellDepth = 0;
  base::Vec<InputState*> paintedInputs;

  // --- Window text selection for the frame ---
  int textIndex = 0;
  int winSelStart = -1, winSelEnd = -1;
  int winSelScope = -1;
  SelectionReflow* reflow = nullptr;
  bool reflowActive = false;
  base::PointF selPointA{}, selPointB{};
  bool selectByPoints = false;
  int imageAtomGuard = 0;

  // --- Text measurement ---
  TextMeasSlot* measSlots = nullptr;
  int measCap = 0;
  int measCount = 0;
  u32 measFrame = 0;
  const TextFontRange* fontRanges = nullptr;
  int fontRangeCount = 0;

  // --- Frame state kept by the frame driver ---
  bool headless = false;                  // the frame binds no paint target
  bool transparent = false;               // the frame clears to fully transparent, not the window background
  float offsetY = 0;                      // vertical offset of the drawing, zeroed at every frame start
  u32 generation = 0;                     // advanced by every frame, never 0 once a frame has run
  base::Vec<ScrollRect> scrollRectsLast;  // the previous frame's scroll areas (swapped each frame)

  PaintCtx() = default;
  // Also frees the retained scene (defined with it), so a context dropped without scene::Free
  // does not leak it; the owners free it explicitly as well.
  ~PaintCtx();
  PaintCtx(const PaintCtx&) = delete;
  PaintCtx& operator=(const PaintCtx&) = delete;
};

}  // namespace vorn
