#pragma once
// The editor host: an application that builds its own editing surface over a rendered markdown
// document marks paragraphs and code blocks as leaves with keys of its own, renders the document
// in a text view between EditorHostBegin and EditorHostEnd (the frame's layout included), and then
// asks each leaf where a text index is drawn and which index lies under a point, to draw its own
// caret and take pointer input. While a scope is open the view also paints the scope's coloured
// ranges per leaf.
//
//   EditorHostBegin ── TextView (leaf hooks after layout) ── gEditorLeaves ── EditorHostLeaf(key)
//       ── LeafGeometry::PositionForIndex / IndexForPosition / CaretForPosition / AtomAt
//   EditorHostEnd frees the scope's leaves; a closed window drops the leaves laid out in it.
//
// Main thread only.

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

struct El;
struct MdNode;
struct PaintCtx;
struct TextLayout;

namespace editor_host {

// A coloured byte range of one leaf; a colour of alpha 0 is ignored.
struct LeafDecoration {
  u64 key = 0;
  int start = 0, end = 0;
  Rgba colour;
};

// One element of a leaf rendered as a flow: its laid-out box (a code chip's inset by its padding
// and border) and its byte range in the leaf text.
struct LeafPiece {
  f32 x = 0, y = 0, w = 0, h = 0;  // w 0 for an empty piece
  int start = 0, end = 0;
  f32 fontSize = 0, lineHeightFactor = 0;
  u16 weight = 0;
  bool atom = false;  // one object (an image or an inline plug-in)
  bool wrap = false;
  f32 wrapWidth = 0;
  TextLayout* layout = nullptr;  // one reference, or null
};

// A byte index and its affinity: 1 places the caret at the end of the previous visual line.
struct Caret {
  int index = 0;
  u8 affinity = 0;
};

// What a flow leaf collects while it is built: one record per element.
struct FlowPiece {
  El* el = nullptr;
  int start = 0, end = 0;
  bool atom = false;
  bool highlightWord = false;
};

}  // namespace editor_host

struct EditorHostScope {
  int first = 0;  // the scope's first leaf in the leaf list
  const editor_host::LeafDecoration* decorations = nullptr;
  int count = 0;
};

// One rendered leaf, refreshed by every paint of its element.
struct LeafGeometry {
  u64 key = 0;
  f32 x = 0, y = 0, width = 0, height = 0;
  int length = 0;
  f32 lineHeight = 0;
  f32 caretHeight = 0;   // lineHeight × 0.85
  char* text = nullptr;  // heap, NUL-terminated; objects as U+FFFC
  int textLen = 0;
  f32 fontSize = 0, lineHeightFactor = 0, wrapWidth = 0;
  u16 weight = 0;
  bool wrap = false;
  PaintCtx* paint = nullptr;
  f32 originX = 0, originY = 0;
  editor_host::LeafPiece* pieces = nullptr;  // heap
  int pieceCount = 0;
  bool hasPieces = false;

  base::PointF PositionForIndex(int index) const;
  base::PointF PositionForCaret(editor_host::Caret caret) const;
  int IndexForPosition(base::PointF p) const;
  editor_host::Caret CaretForPosition(base::PointF p) const;
  const editor_host::LeafPiece* AtomAt(base::PointF p) const;

  base::Str Text() const { return base::Str(text, textLen); }
};

// Opens a scope (the leaves left over are freed first when none was open) and returns it.
EditorHostScope EditorHostBegin(const editor_host::LeafDecoration* decorations, int count);
// Frees the top scope's leaves and closes it; nothing when none is open.
void EditorHostEnd();
bool EditorHostActive();
// The top scope's leaf with that key, or null.
const LeafGeometry* EditorHostLeaf(u64 key);
// The top scope's leaf count; all leaves when no scope is open.
int EditorHostLeafCount();
// Frees the texts, pieces and piece layouts of leaves [first, end).
void EditorHostFreeRange(int first, int end);

// Marks the node as an editor-host leaf with that key; returns it.
MdNode* MdSetLeafKey(MdNode* node, u64 key);
// The document of the markdown source, without extensions.
MdNode* ParseMarkdown(base::Arena* arena, base::Str source);

// --- What the text view calls while a scope is open ---

// Hooks a single text element or a code block's text element as the leaf key.
void EditorHostLeafElement(El* el, u64 key);
// Hooks a flow paragraph's container as the node's leaf; the flow then adds its pieces.
void EditorHostLeafFlow(El* container, const MdNode* node, f32 lineSpan);
void EditorHostFlowAdd(El* container, const editor_host::FlowPiece& piece);
// The prepaint hooks themselves (after layout).
void EditorHostOnPrepaint(PaintCtx* pc, El* el, void* data);
void EditorHostFlowPrepaint(PaintCtx* pc, El* el, void* data);
// Applies the top scope's decorations of key over [start, end) of the element.
void EditorHostDecorate(El* el, u64 key, int start, int end, bool atom, bool highlightWord);

}  // namespace vorn
