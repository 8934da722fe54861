#pragma once
// A headless window of selectable paragraphs for the window text selection's tests: two
// paragraphs, optionally a clipping area of numbered lines (scrollable, or only clipped) with a
// paragraph after it. Points are taken from where the painted text lies, never from fixed numbers.

#include <gtest/gtest.h>

#include <string>

#include "vorn/elements/element.h"
#include "vorn/paint/text_hit.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/selectable_text.h"
#include "vorn/text_view/window_selection_text.h"

namespace vorn {

inline constexpr int kAreaLines = 20;

struct SelectionPage {
  const char* texts[2] = {"alpha beta gamma", "delta epsilon zeta"};
  bool area = false;
  bool areaScrolls = true;
  f32 areaOffset = 0;
  El* paragraphs[2] = {};
  El* lines[kAreaLines] = {};
  El* after = nullptr;
  El* areaEl = nullptr;
  std::string lineTexts[kAreaLines];

  static void OnScroll(SelectionPage* p, Ctx*, const ScrollEvent* e) { p->areaOffset = e->offsetY; }
  static El* Paragraph(Ctx* ctx, const char* id, const char* text) {
    return SelectableText::New(ctx, base::Str(id), base::Str(text))->Font(16)->IntoEl();
  }
  static El* Render(SelectionPage* p, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol()->Pad(10)->Gap(24);
    p->paragraphs[0] = Paragraph(ctx, "p0", p->texts[0]);
    p->paragraphs[1] = Paragraph(ctx, "p1", p->texts[1]);
    root->Child(p->paragraphs[0])->Child(p->paragraphs[1]);
    if (!p->area) return root;
    El* area = Div(ctx->arena)->Id(base::Str("area"))->FlexCol()->H(100)->Shrink(0);
    if (p->areaScrolls)
      area->ScrollY(p->areaOffset)->ScrollFromPath()->OnScroll(Listen(Entity<SelectionPage>{ctx->self}, &OnScroll));
    else area->ClipY();
    for (int i = 0; i < kAreaLines; i++) {
      p->lineTexts[i] = "line " + std::to_string(i) + " word";
      const std::string id = "l" + std::to_string(i);
      p->lines[i] =
          SelectableText::New(ctx, base::StrDup(ctx->arena, base::Str(id.c_str())), base::Str(p->lineTexts[i].c_str()))
              ->Font(16)
              ->IntoEl();
      area->Child(p->lines[i]);
    }
    p->areaEl = area;
    p->after = Paragraph(ctx, "after", "outside the area");
    return root->Child(area)->Child(p->after);
  }
};

class SelectionPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    page = EntityNew<SelectionPage>(app);
  }
  void TearDown() override { TestAppFree(app); }
  void Open(bool area = false) {
    P()->area = area;
    w = TestWindowOpen(app, page.id, 420, 400, 1);
    ASSERT_NE(w, nullptr);
  }
  SelectionPage* P() { return EntityGet(app, page); }
  WindowSelection* S() { return w->selection; }
  // The middle of the first rectangle of a byte range of a painted text.
  base::PointF Mid(const El* el, int start, int end) {
    Bounds b = ElTextRangeBounds(&w->paint, el, start, end);
    return base::PointF{b.x + b.w / 2, b.y + b.h / 2};
  }
  // Just inside the left or right edge of a character range, on its line.
  base::PointF Edge(const El* el, int start, int end, bool right) {
    Bounds b = ElTextRangeBounds(&w->paint, el, start, end);
    return base::PointF{right ? b.x + b.w - 0.5f : b.x + 0.5f, b.y + b.h / 2};
  }
  void Down(base::PointF at, int clicks = 1, bool shift = false) {
    Modifiers m;
    m.shift = shift;
    TestSimulateMouseDown(w, at, MouseLeft, m, clicks);
    TestFlushEffects(app);
  }
  void Move(base::PointF at) {
    TestSimulateMouseMove(w, at, true, MouseLeft, Modifiers{});
    TestFlushEffects(app);
  }
  void Up(base::PointF at, int clicks = 1) {
    TestSimulateMouseUp(w, at, MouseLeft, Modifiers{}, clicks);
    TestFlushEffects(app);
  }
  std::string Selected(SelectionFormat format = SelectionPlain) {
    char buf[4096];
    int n = WindowSelectionTextAs(w, buf, int(sizeof buf), format);
    return std::string(buf, n);
  }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<SelectionPage> page;
};

}  // namespace vorn
