// The window text selection across a frame: its ends are handed to painting (ordered, with their
// scope), the text element paints the part it holds, the ends survive the frame, a dragged
// rectangle selects by points, and a shown selection is marked painted when the frame ends.
// Across a reflow the ends follow their text: renumbered and moved text keeps the same characters
// selected, an end whose block is not painted leaves the selection waiting (painted blocks still
// show their part), and a selection whose text owner is gone is cleared.

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "vorn/elements/element.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/text_hit.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/frame_driver.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {
namespace {

constexpr Rgba kSelection{0, 0, 255, 128};

struct TextView {
  El* text = nullptr;
  static El* Render(TextView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    v->text = TextEl(ctx->arena, "abcdefghij")->Font(16)->Selectable()->SelRange(-1, -1, kSelection);
    root->Child(v->text);
    return root;
  }
};

std::vector<scene::Prim> SelectionFills(Window* w) {
  std::vector<scene::Prim> out;
  for (int i = 0; w->paint.scene && i < w->paint.scene->prims.len; i++) {
    const scene::Prim& p = w->paint.scene->prims[i];
    if (p.kind == scene::PrimRect && p.color == kSelection) out.push_back(p);
  }
  return out;
}

// A window of the test platform drawn into an image surface of its size.
class SurfaceWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override {
    if (surface) cairo_surface_destroy(surface);
    TestAppFree(app);
  }
  void Open(EntityId root, int width, int height) {
    w = TestWindowOpen(app, root, f32(width), f32(height), 1);
    ASSERT_NE(w, nullptr);
    size[0] = width, size[1] = height;
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  }
  void Draw() {
    cairo_t* cr = cairo_create(surface);
    WindowDrawFrame(w, cr, size[0], size[1], f32(size[0]), f32(size[1]));
    cairo_destroy(cr);
  }
  App* app = nullptr;
  Window* w = nullptr;
  cairo_surface_t* surface = nullptr;
  int size[2] = {};
};

class FrameSelectionTest : public SurfaceWindowTest {
 protected:
  void SetUp() override {
    SurfaceWindowTest::SetUp();
    view = EntityNew<TextView>(app);
    Open(view.id, 200, 60);
  }
  Entity<TextView> view;
};

TEST_F(FrameSelectionTest, TheEndsAreHandedOrderedAndTheTextPaintsItsPart) {
  WindowSelection* s = WindowSelectionEnsure(w);
  s->present = true;
  s->ends.startIndex = 6, s->ends.endIndex = 2;
  Draw();
  EXPECT_EQ(w->paint.selection.startIndex, 6);
  EXPECT_TRUE(w->paint.selection.shown);
  auto fills = SelectionFills(w);
  ASSERT_EQ(fills.size(), 1u);
  Bounds want = ElTextRangeBounds(&w->paint, EntityGet(app, view)->text, 2, 6);
  EXPECT_FLOAT_EQ(fills[0].v[0], want.x);
  EXPECT_FLOAT_EQ(fills[0].v[2], want.w);
  EXPECT_EQ(s->ends.startIndex, 6);  // restored after the frame
  EXPECT_EQ(s->ends.endIndex, 2);
  EXPECT_TRUE(s->painted);
  EXPECT_EQ(w->paint.reflow, nullptr);
}

TEST_F(FrameSelectionTest, NoSelectionAnotherScopeOrAStaleOnePaintsNothing) {
  Draw();
  EXPECT_TRUE(SelectionFills(w).empty());
  EXPECT_FALSE(w->paint.selection.shown);
  WindowSelection* s = WindowSelectionEnsure(w);
  s->ends.startIndex = 0, s->ends.endIndex = 4;
  Draw();  // not present
  EXPECT_TRUE(SelectionFills(w).empty());
  EXPECT_FALSE(s->painted);
  s->present = true;
  s->ends.scope = 9;
  Draw();
  EXPECT_TRUE(SelectionFills(w).empty());
  EXPECT_EQ(w->paint.winSelScope, 9);
  WindowSelectionClear(w);
  Draw();
  EXPECT_EQ(w->paint.winSelStart, -1);
}

TEST_F(FrameSelectionTest, ADraggedRectangleSelectsBlocksByItsCorners) {
  WindowSelection* s = WindowSelectionEnsure(w);
  s->present = true;
  s->ends.rectDrag = true;
  s->ends.dragStart = base::PointF{1, 2}, s->ends.dragEnd = base::PointF{150, 40};
  Draw();
  EXPECT_TRUE(w->paint.selectByPoints);
  EXPECT_FLOAT_EQ(w->paint.selPointB.x, 150);
  EXPECT_EQ(w->paint.winSelStart, -1);
}

// --- Across reflow ---

// Two paragraph blocks (atoms 0 and 1) owned by the view, optionally after an intro line that
// renumbers and moves them, and with the first block optionally left out.
struct Document {
  bool intro = false;
  bool firstBlock = true;
  EntityId owner = kNoEntity;
  EntityId secondOwner = kNoEntity;   // owner of the second block's text when valid
  EntityId dropInRender = kNoEntity;  // an entity the next render drops
  El* texts[2] = {};
  static El* Paragraph(Ctx* ctx, const char* text, int atom, EntityId owner) {
    El* block = Div(ctx->arena)->SelectionOwner(owner)->SelSourceBlock(base::Str(text), atom);
    return block->Child(
        TextEl(ctx->arena, text)->Font(16)->Selectable()->SelectionOwner(owner)->SelRange(-1, -1, kSelection));
  }
  static El* Render(Document* d, Ctx* ctx) {
    if (d->dropInRender.Valid()) EntityDrop(ctx->app, d->dropInRender);
    El* root = Div(ctx->arena)->SizeFull();
    if (d->intro) root->Child(TextEl(ctx->arena, "intro")->Font(16)->Selectable()->SelectionOwner(d->owner));
    d->texts[0] = d->texts[1] = nullptr;
    if (d->firstBlock) {
      El* a = Paragraph(ctx, "hello world", 0, d->owner);
      d->texts[0] = a->firstChild;
      root->Child(a);
    }
    El* b = Paragraph(ctx, "second line", 1, d->secondOwner.Valid() ? d->secondOwner : d->owner);
    d->texts[1] = b->firstChild;
    return root->Child(b);
  }
};

struct Marker {};

class SelectionReflowTest : public SurfaceWindowTest {
 protected:
  void SetUp() override {
    SurfaceWindowTest::SetUp();
    doc = EntityNew<Document>(app);
    EntityGet(app, doc)->owner = doc.id;
    Open(doc.id, 200, 120);
    Draw();
  }
  Document* D() { return EntityGet(app, doc); }
  // "hello world" holds [0, 11], "second line" starts at 12: from "world" to "second l".
  WindowSelection* Select(int anchor, int focus) {
    WindowSelection* s = WindowSelectionEnsure(w);
    s->present = true;
    s->hasText = true;
    s->anchor = anchor, s->focus = focus;
    s->ends.startIndex = anchor, s->ends.endIndex = focus;
    return s;
  }
  Entity<Document> doc;
};

TEST_F(SelectionReflowTest, ASelectionAcrossTwoTextsFollowsThemWhenTheyAreRenumberedAndMoved) {
  WindowSelection* s = Select(6, 19);
  Draw();
  EXPECT_EQ(s->anchor, 6);  // nothing moved
  EXPECT_EQ(s->focus, 19);
  s->pointsValid = true;
  s->anchorPoint = s->focusPoint = base::PointF{-5, -5};
  w->animationFrameWanted = false;
  D()->intro = true;  // "intro" takes [0, 5]: both paragraphs move down a line and 6 along
  Draw();
  EXPECT_EQ(s->anchor, 12);
  EXPECT_EQ(s->focus, 25);
  EXPECT_EQ(s->ends.startIndex, 12);
  EXPECT_EQ(s->ends.endIndex, 25);
  EXPECT_FALSE(s->ends.byAtoms);
  EXPECT_FALSE(AwaitingSelectionReflow(s));
  EXPECT_TRUE(w->animationFrameWanted);  // the frame painted the old numbers: one more frame
  // The window points follow the characters: before "w" of the first text, after "l" of the second.
  Bounds first = D()->texts[0]->bounds, second = D()->texts[1]->bounds;
  Bounds w6 = ElTextRangeBounds(&w->paint, D()->texts[0], 6, 7);
  EXPECT_FLOAT_EQ(s->anchorPoint.x, w6.x);
  EXPECT_GT(s->anchorPoint.y, first.y);
  EXPECT_LT(s->anchorPoint.y, first.y + first.h);
  Bounds l7 = ElTextRangeBounds(&w->paint, D()->texts[1], 6, 7);
  EXPECT_FLOAT_EQ(s->focusPoint.x, l7.x + l7.w);
  EXPECT_GT(s->focusPoint.y, second.y);
  Draw();
  auto fills = SelectionFills(w);
  ASSERT_EQ(fills.size(), 2u);
  Bounds a = ElTextRangeBounds(&w->paint, D()->texts[0], 6, 11);
  Bounds b = ElTextRangeBounds(&w->paint, D()->texts[1], 0, 7);
  EXPECT_FLOAT_EQ(fills[0].v[0], a.x);
  EXPECT_FLOAT_EQ(fills[0].v[2], a.w);
  EXPECT_FLOAT_EQ(fills[1].v[0], b.x);
  EXPECT_FLOAT_EQ(fills[1].v[2], b.w);
  EXPECT_EQ(s->anchor, 12);  // a frame that renumbers nothing keeps the ends
}

TEST_F(SelectionReflowTest, OnlyACapturedSelectionFollowsItsText) {
  const Bounds viewport{0, 0, 200, 120};
  struct Case {
    int anchor, focus;
    bool selecting;
    bool clipped;  // only hits painted under exactly this clip count
    Bounds clip;
    int wantAnchor, wantFocus;
  } cases[] = {
      {6, 19, false, false, {}, 12, 25},            // a range
      {6, 6, true, false, {}, 12, 12},              // a caret while selecting
      {6, 6, false, false, {}, 6, 6},               // a caret otherwise: nothing to keep
      {6, 19, false, true, viewport, 12, 25},       // painted under the clip
      {6, 19, false, true, {0, 0, 10, 10}, 6, 19},  // not painted under it: the ends stay
      {6, 30, false, false, {}, 6, 30},             // an end outside every text
  };
  for (const Case& c : cases) {
    D()->intro = false;
    Draw();
    WindowSelection* s = Select(c.anchor, c.focus);
    s->selecting = c.selecting;
    s->clipToBounds = c.clipped;
    s->clipBounds = c.clip;
    D()->intro = true;
    Draw();
    EXPECT_EQ(s->anchor, c.wantAnchor) << (&c - cases);
    EXPECT_EQ(s->focus, c.wantFocus) << (&c - cases);
    WindowSelectionClear(w);
    s->clipToBounds = false;
  }
}

TEST_F(SelectionReflowTest, AnEndWhoseBlockIsNotPaintedWaitsAndThePaintedBlockShowsItsPart) {
  WindowSelection* s = Select(6, 19);
  D()->firstBlock = false;
  Draw();
  ASSERT_TRUE(AwaitingSelectionReflow(s));
  EXPECT_EQ(s->anchor, 6);  // kept for the record
  EXPECT_TRUE(s->ends.byAtoms);
  EXPECT_EQ(s->ends.startAtom.atom, 0);
  EXPECT_EQ(s->ends.startAtom.offset, 6);
  EXPECT_EQ(s->ends.endAtom.atom, 1);
  EXPECT_EQ(s->ends.endAtom.offset, 7);
  EXPECT_EQ(s->ends.startIndex, -1);
  // Waiting: the second paragraph (now at index 0) shows its part up to the focus.
  Draw();
  ASSERT_TRUE(AwaitingSelectionReflow(s));
  auto fills = SelectionFills(w);
  ASSERT_EQ(fills.size(), 1u);
  Bounds b = ElTextRangeBounds(&w->paint, D()->texts[1], 0, 7);
  EXPECT_FLOAT_EQ(fills[0].v[0], b.x);
  EXPECT_FLOAT_EQ(fills[0].v[2], b.w);
  // Painted again, behind an intro: live with the new numbers.
  D()->firstBlock = true;
  D()->intro = true;
  Draw();
  EXPECT_FALSE(AwaitingSelectionReflow(s));
  EXPECT_EQ(s->anchor, 12);
  EXPECT_EQ(s->focus, 25);
  EXPECT_FALSE(s->ends.byAtoms);
}

TEST_F(SelectionReflowTest, ASelectionWhoseOwnerIsGoneIsClearedWhenItSpannedTwoOrWaited) {
  struct Case {
    bool twoOwners;  // the second paragraph has an owner of its own
    bool wait;       // the first block is left out first, so the selection waits
    bool second;     // the owner that goes is the second paragraph's, else the first's
    bool cleared;
  } cases[] = {
      {false, true, false, true},    // waiting: cleared
      {true, false, true, true},     // spanning two owners: cleared
      {false, false, false, false},  // live in one owner: kept, nothing to restore it to this frame
  };
  for (const Case& c : cases) {
    Entity<Marker> first = EntityNewState<Marker>(app), second = EntityNewState<Marker>(app);
    D()->owner = first.id;
    D()->secondOwner = c.twoOwners ? second.id : kNoEntity;
    D()->firstBlock = true;
    Draw();
    WindowSelectionClear(w);
    WindowSelection* s = Select(6, 19);
    if (c.wait) {
      D()->firstBlock = false;
      Draw();
      ASSERT_TRUE(AwaitingSelectionReflow(s));
    }
    // The owner goes while the next frame is built, after its ends were captured.
    D()->dropInRender = c.second ? second.id : first.id;
    Draw();
    EXPECT_EQ(s->anchor < 0, c.cleared) << (&c - cases);
    if (!c.cleared) {
      EXPECT_EQ(s->anchor, 6);
    }
    D()->dropInRender = kNoEntity;
  }
}

// Input that arrives while the ends wait is held and replayed once they are painted again. The
// points are taken where "second line" lies when both blocks are painted (as they are after
// SetUp), which is where the replay finds it.
class WaitingInputTest : public SelectionReflowTest {
 protected:
  // The left edge of a character of "second line", as laid out under "hello world".
  base::PointF SecondLineAt(int i) {
    Bounds b = ElTextRangeBounds(&w->paint, D()->texts[1], i, i + 1);
    return base::PointF{b.x + 0.5f, b.y + b.h / 2};
  }
  // Selects "world" to "second l" and leaves the first block out, so the selection waits.
  WindowSelection* Wait(bool selecting, bool clipped) {
    WindowSelection* s = Select(6, 19);
    s->selecting = selecting;
    s->clipToBounds = clipped;
    s->clipBounds = Bounds{0, 0, 200, 120};  // the clip every hit of this window is painted under
    D()->firstBlock = false;
    Draw();
    EXPECT_TRUE(AwaitingSelectionReflow(s));
    w->animationFrameWanted = false;
    return s;
  }
  void PaintBothBlocks() {
    D()->firstBlock = true;
    Draw();
  }
};

TEST_F(WaitingInputTest, ADragWaitsAtItsLastPointAndMovesTheFocusOnceTheEndsArePainted) {
  base::PointF first = SecondLineAt(1), last = SecondLineAt(2);
  WindowSelection* s = Wait(true, false);
  WindowSelectionDragAt(w, first.x, first.y);
  EXPECT_EQ(s->pendingReflow.pendingInput, PendingDrag);
  EXPECT_EQ(s->focus, 19);  // nothing painted to move over yet
  EXPECT_TRUE(w->animationFrameWanted);
  WindowSelectionDragAt(w, last.x, last.y);
  EXPECT_FLOAT_EQ(s->pendingReflow.pendingPoint.x, last.x);
  EXPECT_TRUE(AwaitingSelectionReflow(s));
  PaintBothBlocks();
  EXPECT_FALSE(AwaitingSelectionReflow(s));
  EXPECT_EQ(s->pendingReflow.pendingInput, PendingNone);
  EXPECT_EQ(s->anchor, 6);
  EXPECT_EQ(s->focus, 14);  // "second line" starts at 12
  EXPECT_TRUE(s->selecting);
  EXPECT_EQ(s->ends.endIndex, 14);
}

TEST_F(WaitingInputTest, ADragThatIsNotSelectingIsNotHeld) {
  base::PointF p = SecondLineAt(2);
  WindowSelection* s = Wait(false, false);
  WindowSelectionDragAt(w, p.x, p.y);
  EXPECT_EQ(s->pendingReflow.pendingInput, PendingNone);
  EXPECT_FALSE(w->animationFrameWanted);
  PaintBothBlocks();
  EXPECT_EQ(s->focus, 19);
}

TEST_F(WaitingInputTest, AShiftPressInTheClipAreaWaitsAndADragAfterItOnlyMovesItsPoint) {
  base::PointF press = SecondLineAt(2), drag = SecondLineAt(4);
  WindowSelection* s = Wait(false, true);
  WindowSelectionPress(w, press.x, press.y, 1, true);
  EXPECT_EQ(s->pendingReflow.pendingInput, PendingPress);
  EXPECT_TRUE(s->selecting);
  EXPECT_TRUE(w->animationFrameWanted);
  EXPECT_EQ(s->anchor, 6);
  WindowSelectionDragAt(w, drag.x, drag.y);
  EXPECT_EQ(s->pendingReflow.pendingInput, PendingPress);
  EXPECT_FLOAT_EQ(s->pendingReflow.pendingPoint.x, drag.x);
  // Replayed as one shift-press at the drag's point, from the kept anchor; the button is up, so
  // it is released at once.
  PaintBothBlocks();
  EXPECT_FALSE(AwaitingSelectionReflow(s));
  EXPECT_EQ(s->anchor, 6);
  EXPECT_EQ(s->focus, 16);
  EXPECT_FALSE(s->selecting);
}

TEST_F(WaitingInputTest, AShiftPressOutsideAClipAreaIsAPressOverWhatIsPainted) {
  WindowSelection* s = Wait(false, false);
  // "second line" is painted first now, at index 0.
  Bounds b = ElTextRangeBounds(&w->paint, D()->texts[1], 3, 4);
  WindowSelectionPress(w, b.x + 0.5f, b.y + b.h / 2, 1, true);
  EXPECT_EQ(s->pendingReflow.pendingInput, PendingNone);
  EXPECT_FALSE(AwaitingSelectionReflow(s));
  EXPECT_EQ(s->anchor, 3);
  EXPECT_EQ(s->focus, 3);
}

}  // namespace
}  // namespace vorn
