// Synchronisation and reuse statistics: unchanged frames keep every node clean, text changes
// that give the same answers keep their measurements, changes that do not dirty the node, and
// structural changes build and drop by position, but for a leading spacer that comes or goes
// (before rows, or before the container that holds them).

#include <string>
#include <vector>

#include "layout_fixture.h"
#include "vorn/layout_pass/layout_sync.h"

namespace vorn {
namespace {

class SyncTest : public LayoutTest {
 protected:
  // A column of `rows` rows, each a label and a digit text (the row's number) side by side.
  El* Table(int rows, const std::string& digit = "") {
    El* root = Div(arena)->FlexCol();
    for (int i = 0; i < rows; i++) {
      El* row = Div(arena)->FlexRow()->Gap(4);
      row->Child(Text("Row label"));
      row->Child(Text(digit.empty() ? std::to_string(i % 10) : digit));
      root->Child(row);
    }
    return root;
  }
  // Prepares and synchronises a new frame's tree without computing it, so dirty state can be
  // read as synchronisation left it.
  void SyncOnly(El* root, float w, float h) {
    LayoutSyncCtx sync{cache, &pc, w, h};
    PrepareEl(&pc, root, 16, RgbaBlack(), 1, false);
    cache->stats = LayoutCacheStats{};
    cache->root = LayoutSync(&sync, root, cache->root, true, true);
  }
  // A list as a virtual list builds it: a leading spacer when rows lie above, the rows in view
  // (each a row of a number), and a trailing spacer.
  // With `inside`, the list is the child of a column rather than the pass's root.
  El* ScrolledList(int from, int to, bool inside) {
    El* list = Div(arena)->FlexCol()->W(200);
    if (from > 0) list->Child(Div(arena)->WFrac(1)->H(float(from) * 20));
    for (int i = from; i < to; i++) list->Child(Div(arena)->FlexRow()->H(20)->Child(Text(std::to_string(i))));
    list->Child(Div(arena)->WFrac(1)->H(100));
    return inside ? Div(arena)->FlexCol()->Child(list) : list;
  }
  static El* Digit(El* root, int row) {
    El* r = root->firstChild;
    for (int i = 0; i < row; i++) r = r->next;
    return r->firstChild->next;
  }
};

TEST_F(SyncTest, UnchangedFrameVisitsEveryNodeAndRemeasuresNone) {
  Pass(Table(5), 400, 300);
  LayoutCacheStats first = LayoutCacheLastStats(cache);
  EXPECT_EQ(first.built, 16);
  EXPECT_EQ(first.visited, 16);
  El* again = Table(5);
  Pass(again, 400, 300);
  LayoutCacheStats s = LayoutCacheLastStats(cache);
  EXPECT_EQ(s.visited, 16);
  EXPECT_EQ(s.built, 0);
  EXPECT_EQ(s.dropped, 0);
  EXPECT_EQ(s.restyled, 0);
  EXPECT_EQ(s.remeasured, 0);
  EXPECT_EQ(s.measureKept, 0);
  EXPECT_EQ(s.allocated, 0);
  // Nothing was dirty, so the engine never asked a leaf again: its node measured nothing.
  EXPECT_EQ(MeasuredInPass(Digit(again, 2)), 0);
  EXPECT_GT(Digit(again, 2)->bounds.w, 0);
}

TEST_F(SyncTest, EqualWidthDigitKeepsTheMeasurement) {
  Pass(Table(3, "3"), 400, 300);
  El* next = Table(3, "8");  // DejaVu digits share one advance
  SyncOnly(next, 400, 300);
  LayoutCacheStats s = cache->stats;
  EXPECT_EQ(s.measureKept, 3);
  EXPECT_EQ(s.remeasured, 0);
  EXPECT_FALSE(cache->tree.Dirty(Digit(next, 1)->layoutNode));
  EXPECT_FALSE(cache->tree.Dirty(next->layoutNode));
  EXPECT_GT(MeasuredInPass(Digit(next, 1)), 0);  // the logged questions were asked again
}

// A label that fills its row is asked for its height at the row's width and for its overflow at
// no width; a text that does not wrap measures the same at both, so a label handed another text
// measures once in the pass.
TEST_F(SyncTest, AGrowingLabelMeasuresOnceForAllItsQuestions) {
  El* label = nullptr;
  auto row = [&](const char* text) {
    label = Text(text)->Grow(1)->Basis(0)->MinW(0);
    return Div(arena)->FlexRow()->W(300)->H(24)->ItemsCenter()->PadX(10)->Child(label);
  };
  Pass(row("Item 7"), 400, 300);
  Pass(row("Item 70123"), 400, 300);
  EXPECT_EQ(MeasuredInPass(label), 1);
  EXPECT_FLOAT_EQ(label->bounds.w, 280);
  EXPECT_FLOAT_EQ(label->bounds.h, 20);  // one line of the 20-point text at line height 1
}

// Proving that label's log lays its new text out once: the synchronisation hands the element
// that layout, and the write-back does not ask the measurement cache for it again.
TEST_F(SyncTest, AChangedLabelGetsTheLayoutItsMeasuringMade) {
  El* label = nullptr;
  auto row = [&](const char* text) {
    label = Text(text)->Grow(1)->Basis(0)->MinW(0);
    return Div(arena)->FlexRow()->W(300)->H(24)->ItemsCenter()->Child(label);
  };
  TextMeasBeginFrame(&pc);
  Pass(row("Item 7"), 400, 300);
  TextMeasBeginFrame(&pc);
  SyncOnly(row("Item 70123"), 400, 300);
  EXPECT_EQ(cache->stats.relaidInPlace, 1);
  ASSERT_NE(label->textLayout, nullptr);
  EXPECT_EQ(label->textLayout->textLen, 10u);
  EXPECT_TRUE(label->elFlags & ElTextLaidOutInSync);
}

// An icon without a size of its own measures as its font size: a new font size is measured and
// laid out anew, the same one is kept.
TEST_F(SyncTest, AnIconIsRemeasuredWhenItsFontSizeChanges) {
  El* icon = nullptr;
  auto row = [&](float size) {
    icon = IconEl(arena, IconCheck)->Font(size);
    return Div(arena)->FlexRow()->W(300)->Child(icon);
  };
  Pass(row(16), 400, 300);
  float w16 = icon->bounds.w;
  ASSERT_GT(w16, 0);
  Pass(row(16), 400, 300);
  EXPECT_EQ(cache->stats.remeasured, 0);
  EXPECT_FLOAT_EQ(icon->bounds.w, w16);
  Pass(row(24), 400, 300);
  EXPECT_EQ(cache->stats.remeasured, 1);
  EXPECT_FLOAT_EQ(icon->bounds.w, w16 * 1.5f);
}

TEST_F(SyncTest, WiderTextIsRemeasuredAndDirtiesItsAncestors) {
  Pass(Table(3, "1"), 400, 300);
  El* next = Table(3, "1");
  Digit(next, 1)->text = base::Str("1111");
  SyncOnly(next, 400, 300);
  EXPECT_EQ(cache->stats.remeasured, 1);
  EXPECT_EQ(cache->stats.measureKept, 0);
  EXPECT_TRUE(cache->tree.Dirty(Digit(next, 1)->layoutNode));
  EXPECT_TRUE(cache->tree.Dirty(next->firstChild->next->layoutNode));
  EXPECT_TRUE(cache->tree.Dirty(next->layoutNode));
  EXPECT_FALSE(cache->tree.Dirty(Digit(next, 0)->layoutNode));
}

TEST_F(SyncTest, WrapToggleRemeasures) {
  Pass(Table(1, "5"), 400, 300);
  El* next = Table(1, "5");
  Digit(next, 0)->Wrap();
  SyncOnly(next, 400, 300);
  EXPECT_EQ(cache->stats.remeasured, 1);
}

// One field of a box's style changed between two frames, as a table: every field the layout
// style is made of restyles the node and leaves it the style made anew; a field the layout does
// not read restyles nothing. A third frame like the second finds the node's style current again.
TEST_F(SyncTest, EveryLayoutFieldThatChangesRestylesItsNode) {
  struct Case {
    const char* name;
    void (*setup)(El*);   // both frames
    void (*change)(El*);  // the second and third frames only
    bool restyles;
  };
  auto none = [](El*) {};
  const Case cases[] = {
      {"w", none, [](El* e) { e->style.w = 30; }, true},
      {"h", none, [](El* e) { e->style.h = 30; }, true},
      {"wFrac", none, [](El* e) { e->style.wFrac = 0.5f; }, true},
      {"hFrac", none, [](El* e) { e->style.hFrac = 0.5f; }, true},
      {"minW", none, [](El* e) { e->style.minW = 5; }, true},
      {"minH", none, [](El* e) { e->style.minH = 5; }, true},
      {"maxW", none, [](El* e) { e->style.maxW = 50; }, true},
      {"maxH", none, [](El* e) { e->style.maxH = 50; }, true},
      {"maxWFrac", none, [](El* e) { e->style.maxWFrac = 0.5f; }, true},
      {"aspect", none, [](El* e) { e->style.aspect = 2; }, true},
      {"grow", none, [](El* e) { e->style.grow = 1; }, true},
      {"shrink", none, [](El* e) { e->style.shrink = 0; }, true},
      {"basis", none, [](El* e) { e->style.basis = 10; }, true},
      {"basisFrac", none, [](El* e) { e->style.basisFrac = 0.5f; }, true},
      {"padL", none, [](El* e) { e->style.padL = 1; }, true},
      {"padR", none, [](El* e) { e->style.padR = 1; }, true},
      {"padT", none, [](El* e) { e->style.padT = 1; }, true},
      {"padB", none, [](El* e) { e->style.padB = 1; }, true},
      {"marginL", none, [](El* e) { e->style.marginL = 1; }, true},
      {"marginR", none, [](El* e) { e->style.marginR = 1; }, true},
      {"marginT", none, [](El* e) { e->style.marginT = 1; }, true},
      {"marginB", none, [](El* e) { e->style.marginB = 1; }, true},
      {"gapX", none, [](El* e) { e->style.gapX = 1; }, true},
      {"gapY", none, [](El* e) { e->style.gapY = 1; }, true},
      {"border", none, [](El* e) { e->style.border = 1; }, true},
      {"borderT", none, [](El* e) { e->style.borderT = 1; }, true},
      {"borderB", none, [](El* e) { e->style.borderB = 1; }, true},
      {"borderL", none, [](El* e) { e->style.borderL = 1; }, true},
      {"borderR", none, [](El* e) { e->style.borderR = 1; }, true},
      {"display", none, [](El* e) { e->style.display = 1; }, true},
      {"direction", none, [](El* e) { e->style.direction = 1; }, true},
      {"alignItems", none, [](El* e) { e->style.alignItems = 1; }, true},
      {"alignSelf", [](El* e) { e->style.flags |= StyleAlignSelfGiven; }, [](El* e) { e->style.alignSelf = 1; }, true},
      {"alignSelf given", none, [](El* e) { e->style.flags |= StyleAlignSelfGiven; }, true},
      {"justify", none, [](El* e) { e->style.justify = 1; }, true},
      {"overflowX", none, [](El* e) { e->style.overflowX = 1; }, true},
      {"overflowY", none, [](El* e) { e->style.overflowY = 1; }, true},
      {"marginAuto", none, [](El* e) { e->style.marginAuto = 1; }, true},
      {"alignContent", none, [](El* e) { e->style.alignContent = 2; }, true},
      {"grid line", none, [](El* e) { e->style.layoutBits |= 0x10; }, true},
      {"basis fraction", none, [](El* e) { e->style.layoutBits |= 8; }, true},
      {"relBits", [](El* e) { e->style.minW = 0.5f; }, [](El* e) { e->style.relBits |= RelMinW; }, true},
      {"relBits high", [](El* e) { e->style.gapY = 0.5f; }, [](El* e) { e->style.relBits |= RelGapY; }, true},
      {"flex wrap", none, [](El* e) { e->style.flags |= StyleFlexWrap; }, true},
      {"absolute", none, [](El* e) { e->Absolute(); }, true},
      {"inset left", [](El* e) { e->Absolute(); }, [](El* e) { e->Left(5); }, true},
      {"inset bottom fraction", [](El* e) { e->Absolute(); }, [](El* e) { e->BottomRel(0.25f); }, true},
      {"radius", none, [](El* e) { e->style.radius = 4; }, false},
      {"opacity", none, [](El* e) { e->style.opacity = 0.5f; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutCacheFree(cache);
    cache = nullptr;
    auto frame = [&](bool changed) {
      El* box = Div(arena)->W(20)->H(20);
      c.setup(box);
      if (changed) c.change(box);
      return Div(arena)->FlexCol()->Child(Div(arena)->H(4))->Child(box);
    };
    Pass(frame(false), 200, 200);
    El* second = frame(true);
    SyncOnly(second, 200, 200);
    EXPECT_EQ(cache->stats.restyled, c.restyles ? 1 : 0);
    EXPECT_TRUE(cache->tree.GetStyle(second->lastChild->layoutNode) == ToTaffyStyle(second->lastChild));
    LayoutElIn(cache, &pc, second, 0, 0, 200, 200, false, 16, RgbaBlack());
    El* third = frame(true);
    SyncOnly(third, 200, 200);
    EXPECT_EQ(cache->stats.restyled, 0);
    EXPECT_TRUE(cache->tree.GetStyle(third->lastChild->layoutNode) == ToTaffyStyle(third->lastChild));
  }
}

// Rows of a list whose labels fill the row whatever their text, scrolled by one so that every
// row shows its neighbour's label. A label whose text stays inside its box changes nothing its
// row can see: it is laid out again by itself and its row is not. One whose text reaches past
// its box (before or after) changes its row's overflow, and the row is laid out again. Either
// way every box and overflow comes out as a fresh cache lays the same tree out.
TEST_F(SyncTest, AScrolledLabelLaysOutItsRowOnlyWhenItsRowCanTell) {
  struct Case {
    const char* name;
    std::vector<std::string> labels;  // row i shows labels[i] and then labels[i + 1]
    int inPlace, remeasured;
  };
  const std::string longName(40, 'W');  // far wider than a row of 200 points
  const Case cases[] = {
      {"names of other lengths", {"a", "notes from the meeting", "bin", "photographs", "x.txt", "ab"}, 5, 0},
      {"equal widths", {"10", "11", "12", "13"}, 0, 0},
      {"a name that comes too long", {"a", "bin", longName, "x.txt"}, 1, 2},
      {"a name far too long, then longer", {longName, longName + "WW", "b"}, 0, 2},
  };
  auto list = [&](const std::vector<std::string>& labels, int from) {
    El* root = Div(arena)->FlexCol()->W(200);
    for (size_t i = 0; i + 1 < labels.size(); i++) {
      El* row = Div(arena)->FlexRow()->WFrac(1)->H(24)->PadL(4)->PadR(6)->ItemsCenter()->Gap(4);
      row->Child(Div(arena)->W(12)->H(12));
      row->Child(Text(labels[i + size_t(from)], 14)->Grow(1)->Basis(0)->MinW(0));
      root->Child(row);
    }
    return root;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutCacheFree(cache);
    cache = nullptr;
    Pass(list(c.labels, 0), 400, 400);
    El* scrolled = list(c.labels, 1);
    SyncOnly(scrolled, 400, 400);
    EXPECT_EQ(cache->stats.relaidInPlace, c.inPlace);
    EXPECT_EQ(cache->stats.remeasured, c.remeasured);
    EXPECT_EQ(cache->stats.restyled, 0);
    int dirtyRows = 0;
    for (El* row = scrolled->firstChild; row; row = row->next) dirtyRows += cache->tree.Dirty(row->layoutNode) ? 1 : 0;
    EXPECT_EQ(dirtyRows, c.remeasured);
    LayoutElIn(cache, &pc, scrolled, 0, 0, 400, 400, false, 16, RgbaBlack());
    LayoutCache* fresh = LayoutCacheNew();
    El* expected = list(c.labels, 1);
    LayoutElIn(fresh, &pc, expected, 0, 0, 400, 400, false, 16, RgbaBlack());
    EXPECT_EQ(scrolled->contentW, expected->contentW);
    for (El *row = scrolled->firstChild, *want = expected->firstChild; row && want;
         row = row->next, want = want->next) {
      SCOPED_TRACE(Of(row->lastChild->text));
      EXPECT_EQ(row->contentW, want->contentW);
      for (El *e = row->firstChild, *w = want->firstChild; e && w; e = e->next, w = w->next) {
        EXPECT_EQ(e->bounds.x, w->bounds.x);
        EXPECT_EQ(e->bounds.y, w->bounds.y);
        EXPECT_EQ(e->bounds.w, w->bounds.w);
        EXPECT_EQ(e->bounds.h, w->bounds.h);
        EXPECT_EQ(e->contentW, w->contentW);
        EXPECT_EQ(e->contentH, w->contentH);
      }
    }
    LayoutCacheFree(fresh);
  }
}

TEST_F(SyncTest, KindChangeAtAPlaceRebuilds) {
  El* root = Div(arena)->Child(Text("a"))->Child(Text("b"));
  Pass(root, 100, 100);
  El* next = Div(arena)->Child(Text("a"))->Child(Div(arena)->W(10)->H(10));
  Pass(next, 100, 100);
  LayoutCacheStats s = LayoutCacheLastStats(cache);
  EXPECT_EQ(s.built, 1);
  EXPECT_EQ(s.dropped, 1);
  EXPECT_EQ(s.visited, 3);
  EXPECT_EQ(LayoutCacheNodeCount(cache), 3);
  EXPECT_EQ(next->lastChild->bounds.h, 10);
}

// A div holding `n` texts.
El* SyncTexts(base::Arena* arena, int n) {
  El* d = Div(arena)->FlexRow();
  for (int i = 0; i < n; i++) d->Child(TextEl(arena, base::Str("cell"))->Font(12));
  return d;
}

TEST_F(SyncTest, ABuildReusesWhatALaterSubtreeGaveUp) {
  // The first row gains a cell while the last one loses one: the surplus of the last row goes
  // back to the pools before the first row's new node is built, which takes its slot and record.
  auto rows = [&](int first, int last) {
    return Div(arena)
        ->FlexCol()
        ->Child(SyncTexts(arena, first))
        ->Child(SyncTexts(arena, 2))
        ->Child(SyncTexts(arena, last));
  };
  Pass(rows(1, 2), 200, 200);
  int records = cache->ctxRecords.len;
  El* next = rows(2, 1);
  Pass(next, 200, 200);
  LayoutCacheStats s = LayoutCacheLastStats(cache);
  EXPECT_EQ(s.built, 1);
  EXPECT_EQ(s.dropped, 1);
  EXPECT_EQ(s.allocated, 0);
  EXPECT_EQ(cache->ctxRecords.len, records);
  EXPECT_EQ(LayoutCacheNodeCount(cache), 9);
  EXPECT_GT(next->firstChild->lastChild->bounds.w, 0);
}

TEST_F(SyncTest, ARebuiltChildDoesNotShiftTheShrinkOfItsLaterSiblings) {
  // The first child changes kind and is rebuilt in place; its later siblings keep their nodes
  // and their children exactly (paired by position with the nodes they had).
  auto tree = [&](El* first) {
    return Div(arena)->FlexCol()->Child(first)->Child(SyncTexts(arena, 1))->Child(SyncTexts(arena, 3));
  };
  Pass(tree(Text("a")), 200, 200);
  El* next = tree(Div(arena)->H(4));
  Pass(next, 200, 200);
  LayoutCacheStats s = LayoutCacheLastStats(cache);
  EXPECT_EQ(s.built, 1);
  EXPECT_EQ(s.dropped, 1);
  EXPECT_EQ(s.visited, 8);
  EXPECT_EQ(LayoutCacheNodeCount(cache), 8);
  EXPECT_EQ(next->firstChild->bounds.h, 4);
}

TEST_F(SyncTest, RemovingChildrenDropsByPosition) {
  auto five = [&](int from, int to) {
    El* root = Div(arena)->FlexCol();
    for (int i = from; i < to; i++) root->Child(Text("item " + std::to_string(i)));
    return root;
  };
  Pass(five(0, 5), 200, 200);
  Pass(five(0, 4), 200, 200);
  EXPECT_EQ(LayoutCacheLastStats(cache).dropped, 1);
  EXPECT_EQ(LayoutCacheNodeCount(cache), 5);
  // Removing the first: the remaining four meet the nodes of their predecessors (same kind).
  El* shifted = five(1, 4);
  Pass(shifted, 200, 200);
  LayoutCacheStats s = LayoutCacheLastStats(cache);
  EXPECT_EQ(s.dropped, 1);
  EXPECT_EQ(s.built, 0);
  EXPECT_EQ(s.visited, 4);
  EXPECT_EQ(LayoutCacheNodeCount(cache), 4);
  EXPECT_EQ(Of(shifted->firstChild->text), "item 1");
  EXPECT_NEAR(shifted->firstChild->bounds.w, 200, 0.01);
}

std::vector<taffy::NodeId> RowNodes(El* list) {
  std::vector<taffy::NodeId> out;
  for (El* c = list->firstChild; c; c = c->next)
    if (c->firstChild) out.push_back(c->layoutNode);
  return out;
}

std::vector<Bounds> BoxesOf(El* list) {
  std::vector<Bounds> out;
  for (El* c = list->firstChild; c; c = c->next) {
    out.push_back(c->bounds);
    if (c->firstChild) out.push_back(c->firstChild->bounds);
  }
  return out;
}

bool SameBoxes(const std::vector<Bounds>& a, const std::vector<Bounds>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h) return false;
  return true;
}

TEST_F(SyncTest, ALeadingSpacerThatComesOrGoesLeavesEveryRowItsNode) {
  struct Case {
    const char* what;
    int before, after;  // the first row in view
    bool inside;
    int built, dropped;
  } cases[] = {
      // The new spacer is the one node built; every row and the trailing spacer keep theirs.
      {"the spacer comes", 0, 3, false, 1, 0},
      {"the spacer comes to a list inside a column", 0, 3, true, 1, 0},
      // The old spacer is the one node dropped.
      {"the spacer goes", 3, 0, false, 0, 1},
      // A list below the root drops its surplus from the end first, the trailing spacer, which
      // is then built again behind the rows.
      {"the spacer goes from a list inside a column", 3, 0, true, 1, 2},
      {"the spacer stays", 3, 5, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutCacheFree(cache);
    cache = nullptr;
    El* first = ScrolledList(c.before, c.before + 6, c.inside);
    Pass(first, 400, 600);
    El* list = c.inside ? first->firstChild : first;
    std::vector<taffy::NodeId> rows = RowNodes(list);
    El* next = ScrolledList(c.after, c.after + 6, c.inside);
    Pass(next, 400, 600);
    LayoutCacheStats s = LayoutCacheLastStats(cache);
    EXPECT_EQ(s.built, c.built);
    EXPECT_EQ(s.dropped, c.dropped);
    list = c.inside ? next->firstChild : next;
    EXPECT_EQ(RowNodes(list), rows);
    // The boxes a cache that never saw the first list gives.
    LayoutCache* fresh = LayoutCacheNew();
    El* alone = ScrolledList(c.after, c.after + 6, c.inside);
    LayoutElIn(fresh, &pc, alone, 0, 0, 400, 600, false, 16, RgbaBlack());
    EXPECT_TRUE(SameBoxes(BoxesOf(list), BoxesOf(c.inside ? alone->firstChild : alone)));
    LayoutCacheFree(fresh);
  }
}

// The rows in view held in one container between the spacers: the container is the subtree the
// leading spacer comes before or goes from, and it keeps its node (and its rows theirs).
TEST_F(SyncTest, ALeadingSpacerBeforeTheRowsContainerLeavesItItsNode) {
  auto list = [&](int from, bool trailing) {
    El* box = Div(arena)->FlexCol()->W(200);
    if (from > 0) box->Child(Div(arena)->WFrac(1)->H(float(from) * 20));
    El* rows = Div(arena)->FlexCol()->WFrac(1);
    for (int i = from; i < from + 6; i++) rows->Child(Div(arena)->FlexRow()->H(20)->Child(Text(std::to_string(i))));
    box->Child(rows);
    return trailing ? box->Child(Div(arena)->WFrac(1)->H(100)) : box;
  };
  struct Case {
    const char* what;
    int before, after;
    bool trailingBefore, trailingAfter;
    int built, dropped;
  } cases[] = {
      {"the spacer comes", 0, 3, true, true, 1, 0},
      // The surplus goes from the end first, the trailing spacer, which is built again behind.
      {"the spacer goes", 3, 0, true, true, 1, 2},
      // The trailing spacer's node goes with it: no node is left past the elements.
      {"the spacer comes as the trailing one goes", 0, 3, true, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutCacheFree(cache);
    cache = nullptr;
    // Below the root, where a surplus is dropped before the children are paired.
    El* first = Div(arena)->FlexCol()->Child(list(c.before, c.trailingBefore));
    Pass(first, 400, 600);
    El* rows = c.before > 0 ? first->firstChild->firstChild->next : first->firstChild->firstChild;
    taffy::NodeId container = rows->layoutNode, row = rows->firstChild->layoutNode;
    El* next = Div(arena)->FlexCol()->Child(list(c.after, c.trailingAfter));
    Pass(next, 400, 600);
    LayoutCacheStats s = LayoutCacheLastStats(cache);
    EXPECT_EQ(s.built, c.built);
    EXPECT_EQ(s.dropped, c.dropped);
    El* box = next->firstChild;
    EXPECT_EQ(cache->tree.ChildCount(box->layoutNode), (c.after > 0) + 1 + c.trailingAfter);
    rows = c.after > 0 ? box->firstChild->next : box->firstChild;
    EXPECT_EQ(rows->layoutNode, container);
    EXPECT_EQ(rows->firstChild->layoutNode, row);
    EXPECT_FLOAT_EQ(rows->bounds.y, float(c.after) * 20);
  }
}

TEST_F(SyncTest, FirstChildrenThatDifferOtherwiseKeepPairingByPlace) {
  // A leaf before leaves, and a subtree before subtrees: neither is a spacer coming or going.
  auto leaves = [&](const char* lead) {
    return Div(arena)->FlexCol()->Child(Text(lead))->Child(Text("b"))->Child(Text("c"));
  };
  Pass(leaves("a"), 200, 200);
  El* texts = Div(arena)->FlexCol()->Child(Div(arena)->H(4))->Child(Text("b"))->Child(Text("c"));
  Pass(texts, 200, 200);
  EXPECT_EQ(LayoutCacheLastStats(cache).built, 1);  // the first place rebuilt, the rest kept
  EXPECT_EQ(LayoutCacheLastStats(cache).dropped, 1);
  EXPECT_EQ(texts->firstChild->bounds.h, 4);
}

TEST_F(SyncTest, FifthDistinctQuestionOverflowsTheLog) {
  El* t = Text("12345")->Wrap();
  PrepareEl(&pc, t, 16, RgbaBlack(), 1, false);
  LayoutNodeCtx rec;
  rec.el = t;
  rec.kind = ElText;
  LayoutMeasureData data{&pc, {}};
  LayoutMeasureSizeCtx ctx{&data, &rec};
  taffy::SizeAvail avail;
  for (float w : {10.f, 20.f, 30.f, 40.f}) {
    avail.width = taffy::AvailableSpace::Definite(w);
    LayoutMeasureSize({taffy::Unset(), taffy::Unset()}, avail, &ctx);
  }
  EXPECT_EQ(rec.logCount, 4);
  EXPECT_FALSE(rec.logOverflow);
  LayoutMeasureSize({taffy::Unset(), taffy::Unset()}, avail, &ctx);  // a repeat is not logged again
  EXPECT_EQ(rec.logCount, 4);
  EXPECT_FALSE(rec.logOverflow);
  avail.width = taffy::AvailableSpace::Definite(50);
  LayoutMeasureSize({taffy::Unset(), taffy::Unset()}, avail, &ctx);
  EXPECT_TRUE(rec.logOverflow);
  EXPECT_EQ(rec.logCount, 4);
  EXPECT_EQ(rec.wrapBits, 1);
}

TEST_F(SyncTest, OverflowedLogRemeasuresWithoutAskingAgain) {
  Pass(Table(1, "5"), 400, 300);
  El* next = Table(1, "6");
  // Mark the digit's log incomplete, as five distinct questions would.
  taffy::NodeId digitNode = cache->tree.ChildAtIndex(cache->tree.ChildAtIndex(cache->root, 0), 1);
  static_cast<LayoutNodeCtx*>(cache->tree.GetNodeContext(digitNode))->logOverflow = true;
  SyncOnly(next, 400, 300);
  EXPECT_EQ(cache->stats.remeasured, 1);
  EXPECT_EQ(MeasuredInPass(Digit(next, 0)), 0);  // no question was asked again
  EXPECT_TRUE(cache->tree.Dirty(digitNode));
}

TEST_F(SyncTest, EffectiveWidths) {
  El* wrap = Text("a b c")->Wrap();
  El* trunc = Text("a b c")->Truncate();
  El* plain = Text("a b c");
  taffy::SizeAvail minc{taffy::AvailableSpace::MinContent(), taffy::AvailableSpace::MinContent()};
  taffy::SizeAvail def{taffy::AvailableSpace::Definite(-5), taffy::AvailableSpace::MaxContent()};
  base::SizeF unknown{taffy::Unset(), taffy::Unset()};
  EXPECT_EQ(LayoutTextEffectiveWidth(wrap, unknown, minc), 1);
  EXPECT_EQ(LayoutTextEffectiveWidth(trunc, unknown, minc), 0);
  EXPECT_EQ(LayoutTextEffectiveWidth(plain, unknown, minc), 0);
  EXPECT_EQ(LayoutTextEffectiveWidth(wrap, unknown, def), 0);
  EXPECT_EQ(LayoutTextEffectiveWidth(wrap, {33, taffy::Unset()}, minc), 33);
  EXPECT_EQ(LayoutTextEffectiveWidth(wrap, unknown, taffy::SizeAvail{}), 0);
}

TEST_F(SyncTest, MeasureKeys) {
  // Progress bars carry only their kind.
  EXPECT_EQ(LayoutMeasureKey(&pc, ProgressEl(arena, 5, 10, 2)), 0x44bd28d473ccf280ull);
  EXPECT_EQ(LayoutMeasureKey(&pc, Div(arena)), 0u);
  El* a = Text("same");
  El* b = Text("same");
  EXPECT_EQ(LayoutMeasureKey(&pc, a), LayoutMeasureKey(&pc, b));
  b->Wrap();
  EXPECT_NE(LayoutMeasureKey(&pc, a), LayoutMeasureKey(&pc, b));
  El* c = Text("same")->LineHeight(1.2f);
  EXPECT_NE(LayoutMeasureKey(&pc, a), LayoutMeasureKey(&pc, c));
}

}  // namespace
}  // namespace vorn
