// Text decorations: the collections of a code editor and the single list of a text area, their
// flattening into spans, and a code editor frame in which two overlapping collections recolour
// the glyphs over the syntax colours.

#include "vorn/editor_view/text_decorations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "build_view.h"
#include "headless_frame.h"
#include "pango_reference.h"
#include "test_str.h"
#include "vorn/editor_view/range_decorations.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// Only the colour is set here. The range comes from the Selection that Deco passes beside it, and
// the other fields of the span keep their defaults.
TextSpan Coloured(Rgba c) {
  TextSpan s;
  s.color = c;
  return s;
}

// Offsets count bytes and the end is exclusive: in "one two three", Deco(4, 7, c) covers "two".
// With s equal to e the decoration is empty.
TextDecoration Deco(int s, int e, Rgba c) { return TextDecoration::New(Selection{s, e}, Coloured(c)); }

// Asks twice: a null buffer with capacity 0 yields the number of spans, which sizes the vector for
// the second call. Each span prints as start..end:red, so a red one over 0..2 gives "0..2:200 ",
// with a trailing blank. No spans give an empty string.
std::string SpansOf(const InputState* s) {
  std::vector<TextSpan> spans(InputDecorationSpans(s, nullptr, 0));
  InputDecorationSpans(s, spans.data(), int(spans.size()));
  std::string out;
  for (const TextSpan& t : spans)
    out += std::to_string(t.start) + ".." + std::to_string(t.end) + ":" + std::to_string(t.color.r) + " ";
  return out;
}

// The red channel is 200 for kTdRed and 0 for the other two, so the strings of SpansOf tell red
// from the rest but not green from blue.
constexpr Rgba kTdRed{200, 0, 0, 255}, kTdGreen{0, 160, 0, 255}, kTdBlue{0, 0, 210, 255};

TEST(TextDecorations, OnlyCodeEditorsGetCollectionsAndTheFirstIsOne) {
  struct Case {
    u8 mode;
    bool valid;
  };
  // Each mode gets a fresh state, so the first collection of the code editor can be expected to
  // have id 1.
  for (Case c : {Case{InputSingleLine, false}, Case{InputMultiLine, false}, Case{InputCodeEditor, true}}) {
    InputState s;
    s.mode = c.mode;
    InputSetValue(&s, S("hello world"));
    TextDecoration d = Deco(0, 5, kTdRed);
    TextDecorationCollection h = InputCreateDecorationsCollection(&s, &d, 1);
    EXPECT_EQ(h.IsValid(), c.valid) << int(c.mode);
    if (c.valid) EXPECT_EQ(h.id, 1u);
  }
  EXPECT_FALSE(InputCreateDecorationsCollection(nullptr, nullptr, 0).IsValid());
}

// In the overlapping case green 2..6 is created first and red 0..4 second. Green is laid last and
// takes 2..4 from red, which leaves red 0..2 and one green span 2..6. In the third case newest
// first would put 4..6 before 0..2, so the result has to be put in order.
TEST(TextDecorations, FlatteningKeepsDisjointSpansAndComposesOverlappingOnes) {
  struct Case {
    const char* what;
    std::vector<std::vector<TextDecoration>> collections;  // in creation order
    std::string spans;
  };
  const Case cases[] = {
      {"ordered and disjoint: newest collection first, unchanged",
       {{Deco(6, 8, kTdGreen)}, {Deco(0, 2, kTdRed), Deco(3, 5, kTdBlue)}},
       "0..2:200 3..5:0 6..8:0 "},
      {"overlapping: composed, the older collection laid last",
       {{Deco(2, 6, kTdGreen)}, {Deco(0, 4, kTdRed)}},
       "0..2:200 2..6:0 "},
      {"a span out of order is composed into order",
       {{Deco(0, 2, kTdGreen)}, {Deco(4, 6, kTdRed)}},
       "0..2:0 4..6:200 "},
      {"no collections, no spans", {}, ""},
  };
  for (const Case& c : cases) {
    InputState s;
    s.mode = InputCodeEditor;
    InputSetValue(&s, S("0123456789"));
    std::vector<TextDecorationCollection> handles;
    // Creation order decides which collection is older, so the lists must be added in the order
    // the case gives them.
    for (const auto& list : c.collections)
      handles.push_back(InputCreateDecorationsCollection(&s, list.data(), int(list.size())));
    EXPECT_EQ(SpansOf(&s), c.spans) << c.what;
  }
}

TEST(TextDecorations, ACapacitySmallerThanTheResultStillCountsEverything) {
  InputState s;
  s.mode = InputCodeEditor;
  InputSetValue(&s, S("0123456789"));
  std::vector<TextDecoration> list = {Deco(0, 1, kTdRed), Deco(2, 3, kTdRed), Deco(4, 5, kTdRed)};
  TextDecorationCollection h = InputCreateDecorationsCollection(&s, list.data(), 3);
  TextSpan out[2] = {};
  // A value that no span here would have, so a write to the second element would show even if it
  // stored a zero start.
  out[1].start = -7;
  // The return value is the full count, not the number written: 3 spans with room for 1. SpansOf
  // relies on this to size its buffer.
  EXPECT_EQ(InputDecorationSpans(&s, out, 1), 3);
  EXPECT_EQ(out[0].start, 0);
  EXPECT_EQ(out[1].start, -7) << "nothing written past the capacity";
}

TEST(TextDecorations, TheTextAreaListIsReplacedWholeAndNotifiesOnlyOnChange) {
  App* app = TestAppNew();
  struct Count {
    int n = 0;
  };
  // The view is what gets notified; the counter only listens. The callback receives the counter's
  // own state as its first argument and adds one for each notification.
  Entity<Count> view = EntityNewState<Count>(app), counter = EntityNewState<Count>(app);
  EntityObserveRaw(app, view.id,
                   ListenerOf(counter.id, [](void* d, Ctx*, const void*) { static_cast<Count*>(d)->n++; }));
  Ctx ctx;
  ctx.app = app;
  ctx.self = view.id;
  {
    // The inner scope ends the input state's life before the app is freed below.
    InputState s;
    s.mode = InputMultiLine;
    InputSetValue(&s, S("0123456789"));
    InputTextareaSetDecorations(&s, nullptr, 0, &ctx);
    EXPECT_EQ(s.textDecorations, nullptr) << "an empty list creates nothing";
    std::vector<TextDecoration> list = {Deco(1, 3, kTdRed), Deco(5, 5, kTdRed)};
    InputTextareaSetDecorations(&s, list.data(), 2, &ctx);
    int n = 0;
    const TextDecoration* got = InputTextareaDecorations(&s, &n);
    ASSERT_EQ(n, 1) << "the empty one is dropped";
    EXPECT_EQ(got[0].span.start, 1);
    InputTextareaSetDecorations(&s, list.data(), 2, &ctx);
    // The list was also filled for the first time above, so a count of 0 covers that first fill as
    // well as the repeat.
    EXPECT_EQ(EntityGet(app, counter)->n, 0) << "the same list again changes nothing";
    // This alters only the local vector. The state sees the new colour through the next set, which
    // finds a difference and notifies.
    list[0].span.color = kTdGreen;
    InputTextareaSetDecorations(&s, list.data(), 2, &ctx);
    EXPECT_EQ(EntityGet(app, counter)->n, 1);
    // Unlike the empty list at the start, this one removes an existing decoration, so it counts as
    // a change.
    InputTextareaSetDecorations(&s, nullptr, 0, &ctx);
    EXPECT_EQ(EntityGet(app, counter)->n, 2);
    InputTextareaDecorations(&s, &n);
    EXPECT_EQ(n, 0);
    s.mode = InputCodeEditor;
    InputTextareaSetDecorations(&s, list.data(), 2, &ctx);
    EXPECT_EQ(EntityGet(app, counter)->n, 2) << "only text areas have the single list";
  }
  TestAppFree(app);
}

TEST(TextDecorations, EditsMoveSpansAndDropEmptiedDecorations) {
  InputState s;
  s.mode = InputCodeEditor;
  InputSetValue(&s, S("one two three"));
  std::vector<TextDecoration> list = {Deco(4, 7, kTdRed), Deco(8, 13, kTdGreen)};
  TextDecorationCollection h = InputCreateDecorationsCollection(&s, list.data(), 2);
  // Deleting bytes 4 to 7 empties the first decoration and moves the second three bytes left, from
  // 8..13 to 5..10.
  Selection two{4, 7};
  ASSERT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, &two, S("")));  // "one  three"
  Selection r[4];
  ASSERT_EQ(h.GetRanges(r, 4), 1) << "the decoration over the deleted word is gone";
  EXPECT_EQ(SpansOf(&s), "5..10:0 ") << "the span follows its range";
}

TEST(TextDecorations, TheWrapperShiftsAndOutlivesNoHandle) {
  InputState s;
  s.mode = InputCodeEditor;
  InputSetValue(&s, S("0123456789"));
  // Held by pointer so that the wrapper can be destroyed in mid-test while the state and the
  // handle live on.
  auto wrapper = std::make_unique<DecorationCollections>(&s);
  TextDecoration d = Deco(4, 6, kTdRed);
  TextDecorationCollection h = wrapper->Create(&d, 1);
  EXPECT_EQ(h.id, 1u);
  // Describes an insertion of two bytes at offset 0 without touching the text: 4..6 becomes 6..8.
  wrapper->AdjustForEdit(Selection{0, 0}, 2);
  TextSpan out[2];
  ASSERT_EQ(wrapper->BuildSpans(out, 2), 1);
  EXPECT_EQ(out[0].start, 6);
  wrapper->Clear();
  EXPECT_EQ(wrapper->BuildSpans(nullptr, 0), 0);
  wrapper.reset();
  // The handle's validity ends with the wrapper, although the input state still exists. A Set
  // through it then reports false.
  EXPECT_FALSE(h.IsValid());
  EXPECT_FALSE(h.Set(&d, 1));
}

// --- A code editor's frame ---

struct Probe {
  InputState* s = nullptr;
  InputEditorStyle style;
};

// Syntax colours: every byte grey-blue.
int GreySyntax(void*, Selection range, const HighlightStyleResolver*, base::Arena* arena, TextSpan** out) {
  auto* span = static_cast<TextSpan*>(arena->Push(sizeof(TextSpan), alignof(TextSpan), true));
  // One span covers exactly the requested range, whichever part of the text that is. The return
  // value is the number of spans in the array.
  span->start = range.start, span->end = range.end;
  span->color = Rgba{90, 90, 140, 255};
  *out = span;
  return 1;
}

// The reddest and greenest glyph pixels of a box: decoration colours show in the glyphs' ink.
struct Ink {
  int red = 0, green = 0, syntax = 0;
};

Ink InkIn(const HeadlessFrame& f, Bounds b) {
  Ink ink;
  // The box is cut to whole pixels and not clipped to the frame, so callers must pass one that
  // lies inside it.
  for (int y = int(b.y); y < int(b.y + b.h); y++) {
    for (int x = int(b.x); x < int(b.x + b.w); x++) {
      const u8* p = f.At(x, y);  // blue, green, red, alpha
      int r = p[2], g = p[1], b = p[0];
      // The three tests exclude each other for the colours in use: kTdRed passes only the first,
      // kTdGreen only the second, and the syntax colour 90, 90, 140 only the third. Blended glyph
      // edges may match none, so the counts are compared with zero or a small floor.
      if (r > 150 && g < 80 && b < 80) ink.red++;
      if (g > 120 && r < 80 && b < 80) ink.green++;
      if (b > 110 && r > 60 && r < 120 && g < 120) ink.syntax++;
    }
  }
  return ink;
}

TEST(TextDecorationsFrame, TwoOverlappingCollectionsRecolourTheSyntaxAndNotifyTheViewOnce) {
  App* app = TestAppNew();
  struct Count {
    int n = 0;
  };
  Entity<BuildView> view = EntityNew<BuildView>(app);
  Entity<Count> counter = EntityNewState<Count>(app);
  EntityObserveRaw(app, view.id,
                   ListenerOf(counter.id, [](void* d, Ctx*, const void*) { static_cast<Count*>(d)->n++; }));
  InputState s;
  s.mode = InputCodeEditor;
  s.layoutMode.kind = LayoutModeCodeEditor;
  s.highlighter.styles = GreySyntax;
  InputSetValue(&s, S("int alpha = beta + gamma;\nreturn alpha;"));
  InputEditorStyle style;
  style.font_family = FontFamilyIntern(base::Str("DejaVu Sans Mono"));
  style.mono = 1;
  style.font_size = 12;
  El* root = nullptr;
  // The lambda captures by reference and runs whenever the view is built, so the state and the
  // style must outlive every frame drawn.
  EntityGet(app, view)->build = [&](Ctx* c) {
    return Div(c->arena)->W(640)->H(400)->Child(root = Editor::New(c, &s, style));
  };
  Window* w = TestWindowOpen(app, view.id, 640, 400, 1);
  // This frame has to come before the collections are created: drawing it binds the view as owner,
  // and that is whom the creates below notify.
  TestDraw(w);
  ASSERT_NE(s.rangeDecorations, nullptr) << "the render bound the view as the decorations' owner";
  // "alpha" (4..9) red in the newer collection; "alpha = beta" (4..16) green in the older one,
  // which is laid last and wins where they overlap; "gamma" (19..24) red alone.
  std::vector<TextDecoration> older = {Deco(4, 16, kTdGreen)};
  std::vector<TextDecoration> newer = {Deco(4, 9, kTdRed), Deco(19, 24, kTdRed)};
  TextDecorationCollection a = InputCreateDecorationsCollection(&s, older.data(), 1);
  TextDecorationCollection b = InputCreateDecorationsCollection(&s, newer.data(), 2);
  EXPECT_EQ(EntityGet(app, counter)->n, 2) << "each create notified the view once";
  TestDraw(w);
  HeadlessFrame f(w, 640, 400);
  EXPECT_TRUE(f.WritePng("text_decorations", "two_collections.png"));
  const InputLastPaint* lp = InputLastPaintCurrent(&s, w);
  ASSERT_NE(lp, nullptr);
  ASSERT_GE(lp->rows.row_count, 1);
  Bounds line = lp->rows.rows[0].el->bounds;
  f32 cell = PangoReferenceWidth("x", "DejaVu Sans Mono", 12);  // fixed pitch
  // Byte offsets serve as columns because the line is ASCII in a fixed-pitch font and fits in one
  // row. box(4, 9) starts four cells in and is five cells wide.
  auto box = [&](int from, int to) { return Bounds{line.x + from * cell, line.y, (to - from) * cell, line.h}; };
  Ink alpha = InkIn(f, box(4, 9)), eq = InkIn(f, box(10, 16)), gamma = InkIn(f, box(19, 24)), kw = InkIn(f, box(0, 3));
  EXPECT_GT(alpha.green, 5) << "the older collection wins over the overlap";
  EXPECT_EQ(alpha.red, 0);
  EXPECT_GT(eq.green, 5);
  EXPECT_GT(gamma.red, 5) << "the newer collection alone";
  EXPECT_EQ(gamma.green, 0);
  EXPECT_GT(kw.syntax, 5) << "undecorated text keeps its syntax colour";
  EXPECT_EQ(kw.red + kw.green, 0);
  // A change through a handle notifies once more, and the next frame shows it.
  ASSERT_TRUE(b.Set(nullptr, 0));
  // The empty list replaced both red decorations of the newer collection in a single change, hence
  // 3 and not 4.
  EXPECT_EQ(EntityGet(app, counter)->n, 3);
  TestDraw(w);
  HeadlessFrame g(w, 640, 400);
  EXPECT_EQ(InkIn(g, box(19, 24)).red, 0) << "gamma lost its decoration";
  EXPECT_GT(InkIn(g, box(19, 24)).syntax, 5);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
