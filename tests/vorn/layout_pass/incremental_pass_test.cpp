// A pass on a warm cache after one edit gives every element the box a pass on a fresh cache gives
// the same tree, and recomputes no more than the edited leaf: its siblings and ancestors move
// exactly as a full layout moves them.

#include <functional>
#include <string>
#include <vector>

#include "layout_fixture.h"
#include "vorn/layout_pass/layout_sync.h"

namespace vorn {
namespace {

constexpr int kIncrRows = 12;

class IncrementalPassTest : public LayoutTest {
 protected:
  // Rows of a name that grows, a size and a date in a column too short for them (so the rows
  // shrink and are asked for their content sizes), then a wrapping note under a fixed width.
  El* Table(const std::function<void(El* root)>& edit) {
    El* root = Div(arena)->FlexCol()->W(300);
    El* list = Div(arena)->FlexCol()->H(120);
    for (int i = 0; i < kIncrRows; i++) {
      El* row = Div(arena)->FlexRow()->Gap(8)->PadX(6)->H(22)->ItemsCenter();
      row->Child(Text("file " + std::to_string(i), 13)->Grow(1));
      row->Child(Text(std::to_string(i * 37 % 997) + " KB", 13));
      row->Child(Text("12 Mar", 13));
      list->Child(row);
    }
    root->Child(list);
    El* footer = Div(arena)->FlexRow();
    footer->Child(Text("a note that wraps onto a second line", 13)->Wrap()->W(120));
    footer->Child(Text("end", 13));
    root->Child(footer);
    if (edit) edit(root);
    return root;
  }
  static El* Nth(El* el, int i) {
    El* c = el->firstChild;
    while (i-- > 0 && c) c = c->next;
    return c;
  }
  static El* Cell(El* root, int row, int col) { return Nth(Nth(Nth(root, 0), row), col); }

  static void ExpectSameBoxes(const El* a, const El* b, const std::string& path) {
    ASSERT_TRUE(a && b) << path;
    EXPECT_FLOAT_EQ(a->bounds.x, b->bounds.x) << path;
    EXPECT_FLOAT_EQ(a->bounds.y, b->bounds.y) << path;
    EXPECT_FLOAT_EQ(a->bounds.w, b->bounds.w) << path;
    EXPECT_FLOAT_EQ(a->bounds.h, b->bounds.h) << path;
    const El* ca = a->firstChild;
    const El* cb = b->firstChild;
    for (int i = 0; ca || cb; i++, ca = ca ? ca->next : nullptr, cb = cb ? cb->next : nullptr) {
      ExpectSameBoxes(ca, cb, path + "/" + std::to_string(i));
    }
  }
};

struct IncrementalEdit {
  const char* name;
  std::function<void(El* root)> edit;
  int remeasured;  // leaves the warm pass measures again
};

void SetText(El* el, const char* s) { el->text = base::Str(s); }

TEST_F(IncrementalPassTest, EditedFrameMatchesAFullLayout) {
  const std::vector<IncrementalEdit> edits = {
      {"name grows", [](El* r) { SetText(Cell(r, 3, 0), "a much longer file name.txt"); }, 1},
      {"size grows past the row", [](El* r) { SetText(Cell(r, 5, 1), "1,000,000,000,000,000 KB"); }, 1},
      {"size shrinks to nothing", [](El* r) { SetText(Cell(r, 0, 1), ""); }, 1},
      {"last row's date", [](El* r) { SetText(Cell(r, kIncrRows - 1, 2), "1 January 2026"); }, 1},
      {"wrapped note gets a third line",
       [](El* r) { SetText(Nth(Nth(r, 1), 0), "a note that wraps onto a second line and then onto a third"); }, 1},
      {"a fixed width on a size", [](El* r) { Cell(r, 2, 1)->W(90); }, 0},
      {"a row grows taller", [](El* r) { Nth(Nth(r, 0), 4)->H(40); }, 0},
      {"nothing", nullptr, 0},
  };
  for (const IncrementalEdit& e : edits) {
    SCOPED_TRACE(e.name);
    LayoutCacheFree(cache);
    cache = nullptr;
    Pass(Table(nullptr));
    Pass(Table(nullptr));
    El* warm = Table(e.edit);
    Pass(warm);
    LayoutCacheStats s = LayoutCacheLastStats(cache);
    EXPECT_EQ(s.remeasured, e.remeasured);
    EXPECT_EQ(s.built, 0);

    LayoutCache* fresh = LayoutCacheNew();
    El* full = Table(e.edit);
    LayoutElIn(fresh, &pc, full, 0, 0, 0, 0, false, 16, RgbaBlack());
    LayoutCacheFree(fresh);
    ExpectSameBoxes(warm, full, "root");
  }
}

// Editing back and forth over many frames (as a changing size column does) never drifts from a
// full layout, and the unchanged leaves are never asked again.
TEST_F(IncrementalPassTest, AlternatingEditStaysExact) {
  Pass(Table(nullptr));
  for (int f = 0; f < 6; f++) {
    auto edit = [f](El* r) { SetText(Cell(r, 6, 1), f % 2 ? "1 KB" : "1,000,000 KB"); };
    El* warm = Table(edit);
    Pass(warm);
    for (int i = 0; i < kIncrRows; i++) {
      if (i != 6) {
        EXPECT_EQ(MeasuredInPass(Cell(warm, i, 0)), 0) << "frame " << f << " row " << i;
      }
    }
    El* full = Table(edit);
    LayoutCache* fresh = LayoutCacheNew();
    LayoutElIn(fresh, &pc, full, 0, 0, 0, 0, false, 16, RgbaBlack());
    LayoutCacheFree(fresh);
    ExpectSameBoxes(warm, full, "frame " + std::to_string(f));
  }
}

}  // namespace
}  // namespace vorn
