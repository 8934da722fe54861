// The window text selection as text and its copy to the clipboard: participants gathered in
// document order with blank ones left out, the format chosen by the one text view that holds the
// selection (HTML views copy plain text, two views the window's default), a select-all of a view
// that painted nothing copying its whole source, trimmed copies of white space copying nothing,
// and buffers cut at whole characters; Ctrl+A after a press in a view selects its whole text.

#include "selection_page.h"
#include "vorn/headless_components/text_selection_layer.h"
#include "vorn/text_view/text_view.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {
namespace {

using CopyTest = SelectionPageTest;

std::string Clipboard(base::Arena* arena) {
  base::Str s = TestReadFromClipboard(arena);
  return s.s ? std::string(s.s, s.len) : std::string("<none>");
}

TEST_F(CopyTest, ADraggedRangeIsCopiedAsPlainTextByCtrlC) {
  Open();
  El* p0 = P()->paragraphs[0];
  El* p1 = P()->paragraphs[1];
  Down(Edge(p0, 6, 7, false));
  Move(Edge(p1, 4, 5, true));
  Up(Edge(p1, 4, 5, true));
  TestPlatformClipboardClear();
  TestSimulateKeystrokes(w, "ctrl-c");
  base::Arena* arena = base::ArenaNew();
  EXPECT_EQ(Clipboard(arena), "beta gamma\ndelta");
  // A caret copies nothing: the key goes on and the clipboard stays as it was.
  Down(Mid(p0, 1, 2));
  Up(Mid(p0, 1, 2));
  TestPlatformClipboardWrite(base::Str("kept"));
  EXPECT_FALSE(WindowSelectionCopy(w, false));
  TestSimulateKeystrokes(w, "ctrl-c");
  EXPECT_EQ(Clipboard(arena), "kept");
  base::ArenaDelete(arena);
}

TEST_F(CopyTest, TrimmedCopiesOfWhiteSpaceCopyNothing) {
  P()->texts[0] = "a     b";
  Open();
  El* p0 = P()->paragraphs[0];
  Down(Edge(p0, 1, 2, false));
  Move(Edge(p0, 5, 6, true));
  Up(Edge(p0, 5, 6, true));
  ASSERT_EQ(Selected(), "     ");
  TestPlatformClipboardWrite(base::Str("kept"));
  EXPECT_FALSE(WindowSelectionCopy(w, true));
  base::Arena* arena = base::ArenaNew();
  EXPECT_EQ(Clipboard(arena), "kept");
  EXPECT_TRUE(WindowSelectionCopy(w, false));
  EXPECT_EQ(Clipboard(arena), "     ");
  base::ArenaDelete(arena);
}

TEST_F(CopyTest, ACutBufferEndsOnAWholeCharacter) {
  P()->texts[0] = "caf\xc3\xa9 \xf0\x9f\x99\x82 ok";  // "café 🙂 ok"
  Open();
  WindowSelection* s = WindowSelectionEnsure(w);
  s->anchor = 0, s->focus = 13, s->hasText = true;
  s->scopeKey = w->paint.textHits[0].scope;
  struct Case {
    int capacity;
    const char* text;
  } cases[] = {
      {4, "caf"},           // room for 3 bytes: "é" does not fit
      {5, "caf"},           // 4 bytes would cut "é" in half
      {6, "caf\xc3\xa9"},   //
      {9, "caf\xc3\xa9 "},  // the emoji's first 3 bytes are left out
      {11, "caf\xc3\xa9 \xf0\x9f\x99\x82"},
  };
  for (const Case& c : cases) {
    char buf[32];
    memset(buf, 'x', sizeof buf);
    int n = WindowSelectionTextAs(w, buf, c.capacity, SelectionPlain);
    EXPECT_EQ(std::string(buf, n), c.text) << c.capacity;
    EXPECT_EQ(buf[n], 0);
  }
  char none[1] = {'x'};
  EXPECT_EQ(WindowSelectionTextAs(w, none, 1, SelectionPlain), 0);
  EXPECT_EQ(none[0], 0);
  EXPECT_EQ(WindowSelectionTextAs(w, nullptr, 8, SelectionPlain), 0);
}

// Participants registered in a frame whose selection layer was built.
struct Participants {
  TextSelectionHandle handles[3];
  u64 orders[3] = {2, 1, 3};
  static El* Render(Participants* p, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->Child(TextSelectionLayer::New(ctx));
    for (int i = 0; i < 3; i++) {
      Bounds b{0, f32(20 * i), 100, 20};
      p->handles[i].Register(TextSelectionRegistration::New(b, b).WithDocumentOrder(p->orders[i]), ctx->window,
                             ctx->app);
    }
    return root;
  }
};

TEST(ParticipantCopy, TextsGoInDocumentOrderAndBlankOnesAreLeftOut) {
  App* app = TestAppNew();
  Entity<Participants> e = EntityNew<Participants>(app);
  Participants* p = EntityGet(app, e);
  const char* texts[3] = {"X", "Y", "  \n"};
  for (int i = 0; i < 3; i++) {
    p->handles[i] = TextSelectionHandle::New(base::Str(texts[i]), app);
    p->handles[i].SetLocalSelection(true, app);
  }
  Window* w = TestWindowOpen(app, e.id, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  TestDraw(w);
  ASSERT_EQ(w->selection->participants.len, 3);
  char buf[64];
  EXPECT_EQ(std::string(buf, TextSelection::SelectedText(w, app, buf, int(sizeof buf))), "Y\nX");
  ASSERT_TRUE(TextSelection::HasSelection(w, app));
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  base::Arena* arena = base::ArenaNew();
  EXPECT_EQ(Clipboard(arena), "Y\nX");
  // A buffer too small for both keeps what fits of the first.
  EXPECT_EQ(std::string(buf, TextSelection::SelectedText(w, app, buf, 2)), "Y");
  base::ArenaDelete(arena);
  TestAppFree(app);
}

// Two text views over each other; the first selectable range runs across both.
struct Views {
  bool html = false;
  bool both = true;
  Entity<TextViewState> states[2];
  static El* Render(Views* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol()->Pad(8);
    for (int i = 0; i < (v->both ? 2 : 1); i++) {
      TextView* t = TextView::New(ctx, v->states[i])->SelFormat(SelectionSource)->Font(14);
      root->Child(t->IntoEl());
    }
    return root;
  }
};

class ViewCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  void Open(bool html, bool both) {
    views = EntityNew<Views>(app);
    Views* v = EntityGet(app, views);
    v->both = both;
    const char* md[2] = {"# Head\n\nSome **bold** text.", "Second *view* here."};
    const char* markup[2] = {"<p>Some <b>bold</b> text.</p>", "<p>Second view.</p>"};
    for (int i = 0; i < 2; i++)
      v->states[i] =
          html ? TextViewState::Html(app, base::Str(markup[i])) : TextViewState::Markdown(app, base::Str(md[i]));
    w = TestWindowOpen(app, views.id, 500, 400, 1);
    TestRunUntilParked(app);
    TestDraw(w);
  }
  // Selects from the first text hit of the first owner through the last hit of the last owner.
  void SelectAcross(EntityId first, EntityId last) {
    WindowSelection* s = WindowSelectionEnsure(w);
    int a = -1, b = -1;
    for (const TextHit& h : w->paint.textHits) {
      if (h.owner == first && a < 0) a = h.textStart, s->scopeKey = h.scope;
      if (h.owner == last) b = h.textStart + h.text.len;
    }
    ASSERT_GE(a, 0);
    ASSERT_GT(b, a);
    s->anchor = a, s->focus = b, s->hasText = true;
    WindowSelectionApply(w);
  }
  App* app = nullptr;
  Window* w = nullptr;
  base::Arena* arena = base::ArenaNew();
  Entity<Views> views;
};

TEST_F(ViewCopyTest, OneMarkdownViewCopiesItsSourceTwoViewsTheDefaultFormat) {
  Open(false, true);
  Views* v = EntityGet(app, views);
  SelectAcross(v->states[0].id, v->states[0].id);
  EXPECT_EQ(WindowSelectionFormat(w), SelectionSource);
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  std::string one = Clipboard(arena);
  EXPECT_NE(one.find("**bold**"), std::string::npos) << one;
  SelectAcross(v->states[0].id, v->states[1].id);
  EXPECT_EQ(WindowSelectionFormat(w), SelectionPlain);
  WindowSelectionSetFormat(w, SelectionSource);
  EXPECT_EQ(WindowSelectionFormat(w), SelectionSource);
  WindowSelectionSetFormat(w, SelectionPlain);
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  std::string two = Clipboard(arena);
  EXPECT_EQ(two.find("**"), std::string::npos) << two;
  EXPECT_NE(two.find("Second view here."), std::string::npos) << two;
}

TEST_F(ViewCopyTest, AnHtmlViewCopiesPlainTextWhateverItsFormatSays) {
  Open(true, false);
  Views* v = EntityGet(app, views);
  SelectAcross(v->states[0].id, v->states[0].id);
  EXPECT_EQ(WindowSelectionFormat(w), SelectionPlain);
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  EXPECT_EQ(Clipboard(arena), "Some bold text.");
}

TEST_F(ViewCopyTest, SelectAllOfAViewThatPaintedNothingCopiesItsWholeText) {
  Open(false, false);
  Views* v = EntityGet(app, views);
  EntityId hidden = v->states[1].id;  // parsed, never shown
  EntityGet(app, v->states[1])->selection_format = SelectionSource;
  WindowSelectionSelectAll(w, hidden);
  WindowSelection* s = w->selection;
  EXPECT_EQ(s->anchor, -1);
  EXPECT_EQ(s->selectAllView, hidden);
  EXPECT_TRUE(WindowSelectionHasEntity(w, hidden));
  EXPECT_FALSE(WindowSelectionHasEntity(w, v->states[0].id));
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  EXPECT_EQ(Clipboard(arena), "Second *view* here.");
  EntityGet(app, v->states[1])->selection_format = SelectionPlain;
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  EXPECT_EQ(Clipboard(arena), "Second view here.\n");  // the rendered text, line feed and all
  // While the view is behind its text nothing is copied.
  EntityGet(app, v->states[1])->required_generation++;
  EXPECT_FALSE(WindowSelectionCopy(w, false));
}

TEST_F(ViewCopyTest, APressInAViewThenCtrlASelectsItsWholeTextForCtrlC) {
  Open(false, true);
  Views* v = EntityGet(app, views);
  const TextHit* first = nullptr;
  for (const TextHit& h : w->paint.textHits)
    if (h.owner == v->states[0].id && !first) first = &h;
  ASSERT_NE(first, nullptr);
  TestSimulateMouseDown(w, base::PointF{first->box.x + 2, first->box.y + 2}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseUp(w, base::PointF{first->box.x + 2, first->box.y + 2}, MouseLeft, Modifiers{}, 1);
  TestFlushEffects(app);
  TestSimulateKeystrokes(w, "ctrl-a");
  ASSERT_NE(w->selection, nullptr);
  EXPECT_EQ(w->selection->selectAllView, v->states[0].id);
  TestSimulateKeystrokes(w, "ctrl-c");
  EXPECT_EQ(Clipboard(arena), "# Head\n\nSome **bold** text.");
}

}  // namespace
}  // namespace vorn
