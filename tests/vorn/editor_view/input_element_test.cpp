// The single-line input element in headless frames with DejaVu Sans pinned: the placeholder and
// caret of an empty field, bullets of a masked one, scrolling that keeps the caret in view,
// centring and overflow, marked text, token chips with their clicks and width cache.

#include "vorn/editor_view/input_element.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "build_view.h"
#include "pango_reference.h"
#include "test_str.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/elements/color.h"
#include "vorn/elements/fonts.h"
#include "vorn/paint/paint_artifacts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_tokens.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace {

constexpr f32 kW = 320, kH = 32;

class InputFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<BuildView>(app);
    style.font_family = FontFamilyIntern(base::Str("DejaVu Sans"));
    EntityGet(app, view)->build = [this](Ctx* c) {
      frame = Input::New(c, &s, style);
      return Div(c->arena)->W(kW)->H(kH)->FlexRow()->Child(frame);
    };
    w = TestWindowOpen(app, view.id, kW, kH, 1);
  }
  void TearDown() override {
    if (s.focused) InputBlur(&s, app, w);
    TestAppFree(app);
  }
  void Focus() {
    s.focusId = FocusHandleNew(app);
    WindowSetFocusId(w, s.focusId);
    InputFocus(&s, app, w);
  }
  void Draw() {
    AppInvalidate(w);
    TestDraw(w);
  }
  El* Child() const { return frame ? frame->firstChild : nullptr; }
  static f32 Width(const std::string& t) { return PangoReferenceWidth(t, "DejaVu Sans", 12); }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<BuildView> view;
  InputState s;
  InputEditorStyle style;
  El* frame = nullptr;
};

// An assistive client focusing the field moves the window's focus to it, unless the field is
// disabled or has no focus id yet.
TEST_F(InputFrame, AccessibilityFocusMovesTheWindowFocusOnlyToAnEnabledFieldWithAnId) {
  const int before = WindowFocusedId(w);
  s.focusId = 0;  // the first frame gave the field a handle; take it away
  InputAccessibilityFocus(&s, w);
  EXPECT_EQ(WindowFocusedId(w), before);
  s.focusId = FocusHandleNew(app);
  s.disabled = true;
  InputAccessibilityFocus(&s, w);
  EXPECT_EQ(WindowFocusedId(w), before);
  s.disabled = false;
  InputAccessibilityFocus(&s, w);
  EXPECT_EQ(WindowFocusedId(w), s.focusId);
  InputAccessibilityFocus(&s, nullptr);  // nothing to focus in
  InputAccessibilityFocus(nullptr, w);
  EXPECT_EQ(WindowFocusedId(w), s.focusId);
}

TEST_F(InputFrame, EmptyFocusedInputShowsPlaceholderAndCaretAtStart) {
  InputSetPlaceholder(&s, S("Search"));
  Focus();
  Draw();
  ASSERT_NE(Child(), nullptr);
  EXPECT_EQ(Std(Child()->text), "Search");
  EXPECT_EQ(Child()->next, nullptr);  // the placeholder is the only child
  EXPECT_EQ(frame->caret, 0);
  EXPECT_EQ(frame->Marks().caretColor, s.textColor);  // an unset caret takes the text colour
  EXPECT_EQ(Child()->style.fg, InputEditorStyleResolveBase(style, app).placeholder_color);
  // Unfocused: no caret at all.
  InputBlur(&s, app, w);
  Draw();
  EXPECT_EQ(frame->caret, -1);
}

// Every element of a subtree, depth first.
void Walk(const El* el, const std::function<void(const El*)>& f) {
  if (!el) return;
  f(el);
  for (const El* c = el->firstChild; c; c = c->next) Walk(c, f);
}

TEST_F(InputFrame, MaskedTextShowsBulletsAndNeverTheRealText) {
  InputSetValue(&s, S("a\xC3\xA9"));  // a, é: three bytes, two code points
  s.masked = 1;
  InputSetAccessibility(&s, InputAccessibility::New(nullptr).WithLabel(base::Str("Password")));
  Focus();
  s.selection = Selection{3, 3};
  Draw();
  ASSERT_NE(Child(), nullptr);
  EXPECT_EQ(Std(Child()->text), "\xE2\x80\xA2\xE2\x80\xA2");
  EXPECT_EQ(Child()->caret, 6);
  EXPECT_EQ(Std(frame->Aria().ariaLabel), "Password");
  Walk(frame, [](const El* el) {
    EXPECT_EQ(el->Aria().ariaValue.len, 0);
    EXPECT_EQ(Text(el->text).find('a'), std::string::npos);
  });
  // The style's password flag masks as well; an unmasked field exposes its value.
  s.masked = 0;
  Draw();
  EXPECT_EQ(Std(frame->Aria().ariaValue), "a\xC3\xA9");
  style.password = 1;
  Draw();
  EXPECT_EQ(frame->Aria().ariaValue.len, 0);
  EXPECT_EQ(Child()->text.len, 6);
}

TEST_F(InputFrame, TypingPastTheRightEdgeKeepsTheCaretInside) {
  Focus();
  std::string typed = "The quick brown fox jumps over the lazy dog, twice over";
  ASSERT_GT(Width(typed), kW);
  TestSimulateInput(w, S(typed));
  ASSERT_EQ(Std(InputValue(&s)), typed);
  // The caret at the end sits one point inside the right edge: offset = width + 1 - W.
  EXPECT_NEAR(s.offsetX, Width(typed) + 1 - kW, 0.5);
  EXPECT_NEAR(s.contentW, Width(typed) + 1, 0.5);
  f32 caretX = frame->bounds.x + Width(typed) - s.offsetX;
  EXPECT_LE(caretX + 1, frame->bounds.x + kW + 0.5f);
  // Back to the start: scrolled to 0.
  TestSimulateKeystrokes(w, "home");
  EXPECT_EQ(s.selection.end, 0);
  EXPECT_FLOAT_EQ(s.offsetX, 0);
  // A short text never scrolls, even when asked to.
  InputReplaceAll(&s, app, w, S("short"));
  s.offsetX = 50;
  Draw();
  EXPECT_FLOAT_EQ(s.offsetX, 0);
}

TEST_F(InputFrame, CentredTextSwitchesToThePaintOffsetOnOverflow) {
  style.align = 1;
  InputSetValue(&s, S("mid"));
  s.offsetX = 30;
  Draw();
  EXPECT_LE(s.offsetX, 1);  // the slack of centred text
  EXPECT_FLOAT_EQ(Child()->Cold().paintOffset.x, -s.offsetX);
  EXPECT_NEAR(Child()->bounds.x + Child()->bounds.w / 2, frame->bounds.x + kW / 2, 1);
  std::string wide = "A centred field whose text no longer fits into the frame at all";
  ASSERT_GT(Width(wide), kW);
  InputSetValue(&s, S(wide));
  s.offsetX = 10;
  Draw();
  EXPECT_NEAR(s.contentW, Width(wide), 0.5);  // no caret room when centred
  EXPECT_FLOAT_EQ(s.offsetX, 10);
  // Painted from the frame's left edge minus the offset, whatever the centring did.
  EXPECT_FLOAT_EQ(Child()->Cold().paintOffset.x, frame->bounds.x - Child()->bounds.x - 10);
  s.offsetX = 1e6;
  Draw();
  EXPECT_NEAR(s.offsetX, 1 + Width(wide) - kW, 0.5);  // the limit: slack + C - W
}

TEST_F(InputFrame, MarkedTextHidesTheSelection) {
  InputSetValue(&s, S("kanji"));
  Focus();
  s.selection = Selection{0, 2};
  Draw();
  EXPECT_EQ(Child()->selStart, 0);
  EXPECT_EQ(Child()->selEnd, 2);
  s.marked = Selection{1, 4};
  s.hasMarked = 1;
  Draw();
  EXPECT_EQ(Child()->selStart, -1);
  EXPECT_EQ(Child()->caret, 4);  // at the end of the marked text
  EXPECT_EQ(Child()->Marks().markStart, 1);
  EXPECT_EQ(Child()->Marks().markEnd, 4);
  // Unfocused: no selection either.
  s.hasMarked = 0;
  InputBlur(&s, app, w);
  Draw();
  EXPECT_EQ(Child()->selStart, -1);
}

TEST_F(InputFrame, TabsShowAsSpacesAndTheCaretLandsAfterThem) {
  s.layoutMode.tabSize = 4;
  InputSetValue(&s, S("x"));
  TextSplice(&s, 1, 1, S("\tz"));  // a single-line field never takes a tab by typing
  Focus();
  s.selection = Selection{2, 2};
  Draw();
  Draw();  // the first frame records the font the tab widths are measured in
  base::Str shown = Child()->text;
  ASSERT_GT(shown.len, 3);
  EXPECT_EQ(std::string(shown.s, size_t(shown.len)).find('\t'), std::string::npos);
  EXPECT_EQ(shown.s[shown.len - 1], 'z');
  EXPECT_EQ(Child()->caret, shown.len - 1);  // after the spaces, before z
}

struct ChipCalls {
  int clicks = 0;
  int renders = 0;
  InlineTokenSpan last;
};

InlineTokenSpan Token(int a, int b, const char* text, const char* label) {
  return InlineTokenSpan{
      a, b, InlineTokenDup(InlineToken::New(base::Str(text), base::Str(text)).WithLabel(base::Str(label)))};
}

void SetTokens(InputState* s, std::initializer_list<InlineTokenSpan> spans) {
  InputContent c = InputContent::New(InputValue(s));
  for (const InlineTokenSpan& t : spans) c.spans.Append(t);
  ASSERT_EQ(InputSetTokens(s, nullptr, nullptr, c), 0);
  for (InlineTokenSpan& t : c.spans) InlineTokenSpanFree(&t);
}

TEST_F(InputFrame, ChipClickSelectsTheTokenAndCallsBackOnce) {
  InputSetValue(&s, S("to bob now"));
  SetTokens(&s, {Token(3, 6, "bob", "Bob Smith")});
  ChipCalls calls;
  InlineTokenStore* store = InputTokens(&s);
  store->onClick = [](const InlineTokenClickEvent* e, Ctx*, void* data) {
    auto* c = static_cast<ChipCalls*>(data);
    c->clicks++;
    c->last = e->span;
  };
  store->clickData = &calls;
  Focus();
  Draw();
  ASSERT_EQ(s.tokenChips, 1);
  // The row: "to ", the chip, " now".
  El* row = Child();
  ASSERT_NE(row, nullptr);
  El* chip = row->firstChild ? row->firstChild->next : nullptr;
  ASSERT_NE(chip, nullptr);
  ASSERT_NE(chip->firstChild, nullptr);
  EXPECT_EQ(Std(chip->firstChild->text), "Bob Smith");
  EXPECT_EQ(Std(row->lastChild->text), " now");
  base::PointF at{chip->bounds.x + chip->bounds.w / 2, chip->bounds.y + chip->bounds.h / 2};
  ASSERT_GT(chip->bounds.w, 0);
  TestSimulateClick(w, at, Modifiers{});
  EXPECT_EQ(calls.clicks, 1);
  EXPECT_EQ(calls.last.start, 3);
  EXPECT_EQ(calls.last.end, 6);
  EXPECT_EQ(Std(calls.last.token.label), "Bob Smith");
  EXPECT_EQ(s.selection.start, 3);
  EXPECT_EQ(s.selection.end, 6);
  // The chip's bounds were reported into the store's table.
  ASSERT_EQ(store->chipCount, 1);
  EXPECT_FLOAT_EQ(store->chipBounds[0].bounds.w, chip->bounds.w);
  // A disabled field's chips take no clicks.
  s.disabled = true;
  Draw();
  TestSimulateClick(w, at, Modifiers{});
  EXPECT_EQ(calls.clicks, 1);
}

struct HoverLog {
  std::vector<std::string> events;
};

TEST_F(InputFrame, ChipHoverEntersLeavesAndLeavesWhenTheTokenGoes) {
  InputSetValue(&s, S("to bob now"));
  SetTokens(&s, {Token(3, 6, "bob", "Bob")});
  HoverLog log;
  InlineTokenStore* store = InputTokens(&s);
  store->onHover = [](const InlineTokenHoverEvent* e, Ctx*, void* data) {
    static_cast<HoverLog*>(data)->events.push_back((e->entered ? "enter " : "leave ") + Std(e->label) + " " +
                                                   std::to_string(e->start) + "-" + std::to_string(e->end));
  };
  store->hoverData = &log;
  Draw();
  El* chip = Child()->firstChild->next;
  ASSERT_NE(chip, nullptr);
  Bounds b = chip->bounds;
  TestSimulateMouseMove(w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, false, 0, Modifiers{});
  TestSimulateMouseMove(w, base::PointF{b.x + b.w / 2 + 1, b.y + b.h / 2}, false, 0, Modifiers{});
  ASSERT_EQ(log.events, (std::vector<std::string>{"enter Bob 3-6"}));
  TestSimulateMouseMove(w, base::PointF{b.x + b.w + 40, b.y + b.h / 2}, false, 0, Modifiers{});
  EXPECT_EQ(log.events, (std::vector<std::string>{"enter Bob 3-6", "leave Bob 3-6"}));
  // Hovered again, then the text is replaced: the next frame reports the leave.
  TestSimulateMouseMove(w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, false, 0, Modifiers{});
  InputReplaceAll(&s, app, w, S("gone"));
  Draw();
  ASSERT_EQ(log.events.size(), 4u);
  EXPECT_EQ(log.events[3], "leave Bob 3-6");
}

El* CountingChip(Ctx* ctx, const InlineTokenContext* token, void* data) {
  static_cast<ChipCalls*>(data)->renders++;
  return Div(ctx->arena)->W(f32(token->span.token.label.len) * 7)->H(token->line_height);
}

TEST_F(InputFrame, ScrollingRemeasuresOnlyChipsNearTheViewport) {
  // One hundred lines of a text area, each with a token; the widths cache lives in the state.
  std::string text;
  for (int i = 0; i < 100; i++) text += "line tok\n";
  InputState area;
  area.mode = InputMultiLine;
  InputSetValue(&area, S(text));
  InputContent c = InputContent::New(InputValue(&area));
  for (int i = 0; i < 100; i++) c.spans.Append(Token(i * 9 + 5, i * 9 + 8, "tok", "tok"));
  ASSERT_EQ(InputSetTokens(&area, nullptr, nullptr, c), 0);
  for (InlineTokenSpan& t : c.spans) InlineTokenSpanFree(&t);
  ChipCalls calls;
  area.tokens->render = CountingChip;
  area.tokens->renderData = &calls;
  area.lineHeight = 20;
  area.viewportH = 100;
  Ctx ctx{app, w, w->frameArena, view.id};
  InputEditorStyle st;
  MeasureTokenWidths(&ctx, &area, st, 12, 20, 0);
  EXPECT_EQ(calls.renders, 100);
  ASSERT_EQ(area.tokenWidths.len, 100);
  EXPECT_FLOAT_EQ(area.tokenWidths[0], 21);
  // Scrolled to line 50: lines within one viewport above (5) and two below (10) are measured.
  calls.renders = 0;
  area.scrollOffsetY = 1000;
  MeasureTokenWidths(&ctx, &area, st, 12, 20, 0);
  EXPECT_EQ(calls.renders, 16);  // the tokens of lines 45 to 60
  // A new font size measures every chip again; a width limit cuts them.
  calls.renders = 0;
  MeasureTokenWidths(&ctx, &area, st, 13, 20, 10);
  EXPECT_EQ(calls.renders, 100);
  EXPECT_FLOAT_EQ(area.tokenWidths[7], 10);
}

}  // namespace
}  // namespace vorn

// --- Painted frames (320 × 32, the light theme's colours) ---

namespace vorn {
namespace {

struct Pixels {
  cairo_surface_t* surface = nullptr;
  const u8* data = nullptr;
  int stride = 0;
  // Cairo's ARGB32 in memory order blue, green, red, alpha on little-endian machines.
  Rgba At(f32 x, f32 y) const {
    const u8* p = data + int(y) * stride + int(x) * 4;
    return Rgba{p[2], p[1], p[0], 255};
  }
};

bool Near(Rgba a, Rgba b, int tolerance = 24) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

Rgba Over(Rgba top, Rgba under) {
  auto mix = [&](u8 t, u8 u) { return u8(std::lround(u + (t - u) * (top.a / 255.0))); };
  return Rgba{mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

class InputPainted : public InputFrame {
 protected:
  Pixels Paint(const char* name) {
    Pixels px;
    px.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kW), int(kH));
    cairo_t* cr = cairo_create(px.surface);
    WindowDrawFrame(w, cr, int(kW), int(kH), kW, kH);
    cairo_destroy(cr);
    cairo_surface_flush(px.surface);
    px.data = cairo_image_surface_get_data(px.surface);
    px.stride = cairo_image_surface_get_stride(px.surface);
    EXPECT_EQ(cairo_surface_write_to_png(px.surface, ArtefactPath(name).c_str()), CAIRO_STATUS_SUCCESS);
    surfaces.push_back(px.surface);
    return px;
  }
  void TearDown() override {
    for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
    InputFrame::TearDown();
  }
  Rgba Background() const { return RuntimeStyleNow(app)->background; }
  Rgba Foreground() const { return InputEditorStyleResolveBase(style, app).text_color; }
  // Pixels of the box near a colour.
  int Count(const Pixels& px, Bounds box, Rgba colour) const {
    int n = 0;
    for (f32 y = std::max(box.y, 0.0f); y < std::min(box.y + box.h, kH); y++)
      for (f32 x = std::max(box.x, 0.0f); x < std::min(box.x + box.w, kW); x++) n += Near(px.At(x, y), colour);
    return n;
  }
  // The first row from the top holding ink (a pixel far from the background), else kH.
  int TopInk(const Pixels& px, Bounds box) const {
    for (int y = 0; y < int(kH); y++)
      for (f32 x = box.x; x < box.x + box.w; x++)
        if (!Near(px.At(x, f32(y)), Background(), 96)) return y;
    return int(kH);
  }
  std::vector<cairo_surface_t*> surfaces;
};

TEST_F(InputPainted, GlyphsSelectionAndCaret) {
  // The light theme's neutral accent would wash a selection almost invisibly: a blue one here.
  base_theme::Theme::GlobalMut(app)->colors.accent = Rgba{0x20, 0x60, 0xe0, 255};
  InputSetValue(&s, S("ab cd"));
  Focus();
  s.selection = Selection{2, 3};  // the space
  Draw();
  Pixels px = Paint("InputSelection.png");
  Bounds text = Child()->bounds;
  EXPECT_GT(Count(px, text, Foreground()), 3);  // glyph stems in the text colour
  f32 spaceMid = text.x + (Width("ab") + Width("ab ")) / 2;
  Rgba selection = InputEditorStyleResolveBase(style, app).selection_color;
  ASSERT_FALSE(Near(Over(selection, Background()), Background()));
  EXPECT_TRUE(Near(px.At(spaceMid, kH / 2), Over(selection, Background())));
  EXPECT_TRUE(Near(px.At(text.x + Width("ab cd") + 4, kH / 2), Background()));

  s.selection = Selection{2, 2};
  Draw();
  Pixels caret = Paint("InputCaret.png");
  f32 x = std::round(Child()->bounds.x + Width("ab"));
  EXPECT_TRUE(Near(caret.At(x, kH / 2), Foreground()));
  EXPECT_TRUE(Near(caret.At(x, kH / 2 - 4), Foreground()));
  EXPECT_TRUE(Near(caret.At(x + 1.5f, kH / 2), Background()));  // one pixel wide
  EXPECT_TRUE(Near(caret.At(spaceMid, kH / 2), Background()));  // no selection left
}

TEST_F(InputPainted, MaskedFieldPaintsBulletsNotLetters) {
  InputSetValue(&s, S("bbb"));
  Draw();
  Pixels plain = Paint("InputPlain.png");
  int letterTop = TopInk(plain, Child()->bounds);
  s.masked = 1;
  Draw();
  Pixels masked = Paint("InputMasked.png");
  Bounds bullets = Child()->bounds;
  int bulletTop = TopInk(masked, bullets);
  ASSERT_LT(letterTop, int(kH));
  ASSERT_LT(bulletTop, int(kH));
  EXPECT_GE(bulletTop, letterTop + 3);  // a bullet sits at mid height, a b's stem rises above it
  EXPECT_GT(Count(masked, bullets, Foreground()), 3);
}

TEST_F(InputPainted, ChipShowsItsLabel) {
  InputSetValue(&s, S("to bob"));
  SetTokens(&s, {Token(3, 6, "bob", "WWW")});
  Draw();
  Pixels px = Paint("InputChip.png");
  InlineTokenStore* store = InputTokens(&s);
  ASSERT_EQ(store->chipCount, 1);
  Bounds chip = store->chipBounds[0].bounds;
  ASSERT_EQ(s.tokenWidths.len, 1);
  EXPECT_NEAR(chip.w, s.tokenWidths[0], 0.5);  // the cached width is the laid-out one
  EXPECT_GT(chip.w, 20);
  EXPECT_GT(Count(px, chip, Foreground()), 3);
}

}  // namespace
}  // namespace vorn
