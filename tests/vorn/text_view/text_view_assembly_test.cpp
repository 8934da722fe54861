// The element assembly of a text view, through headless windows: when a large text shows, the
// spacing of headings and rules by what came before, tight list items, muted deep headings, task
// boxes that hand their record to the listener when clicked, items that hold only a nested list,
// plugin blocks that decline, and the Text value's elements.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "el_tree.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/input_records.h"
#include "vorn/text_view/text_view_inline.h"

namespace vorn {
namespace {

constexpr Rgba kFg{10, 20, 30, 255};
constexpr Rgba kMuted{120, 121, 122, 255};
constexpr Rgba kLink{0, 0, 220, 255};

TextViewStyle TestStyle() {
  return TextViewStyle::Default().WithForeground(kFg).WithMutedForeground(kMuted).WithLink(kLink);
}

struct ViewHost {
  std::string source;
  std::function<void(TextView*)> setup;
  El* shown = nullptr;  // valid until the next frame
  static El* Render(ViewHost* h, Ctx* ctx) {
    TextView* v = TextView::New(ctx, base::Str(h->source.data(), int(h->source.size())))->Style(TestStyle());
    if (h->setup) h->setup(v);
    h->shown = v->IntoEl();
    return Div(ctx->arena)->W(600)->FlexCol()->Child(h->shown);
  }
};

class AssemblyTest : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override { TestAppFree(app); }
  Window* Open(std::string source, std::function<void(TextView*)> setup = nullptr) {
    host = EntityNew<ViewHost>(app);
    EntityGet(app, host)->source = std::move(source);
    EntityGet(app, host)->setup = std::move(setup);
    return TestWindowOpen(app, host.id, 640, 900, 1);
  }
  El* Shown() { return EntityGet(app, host)->shown; }
  App* app = nullptr;
  Entity<ViewHost> host;
};

std::string LongText(int n) {
  std::string s;
  while ((int)s.size() < n) s += "Some words of a paragraph here.\n\n";
  s.resize(n);
  return s;
}

TEST_F(AssemblyTest, ALargeTextShowsOnceItsParseLands) {
  struct Case {
    int bytes;
    bool atOnce;
  } cases[] = {{4096, true}, {4097, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Window* w = Open(LongText(c.bytes));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ElChildCount(Shown()) > 0, c.atOnce);
    // The worker's result lands on the main thread and redraws the view.
    ASSERT_TRUE(ExecWaitIdle(20000));
    TestRunUntilParked(app);
    EXPECT_GT(ElChildCount(Shown()), 100);
    EXPECT_NE(ElTreeTextStarting(Shown(), "Some words"), nullptr);
  }
}

// A view without a state of its own keeps the one its text is keyed by: a long text changed in
// the builder's own buffer, at the same length, is another text with a state of its own.
TEST_F(AssemblyTest, ALongTextChangedInItsOwnBufferShowsTheChange) {
  Window* w = Open("Alpha begins. " + LongText(9000));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(ExecWaitIdle(20000));
  TestRunUntilParked(app);
  ASSERT_NE(ElTreeTextStarting(Shown(), "Alpha"), nullptr);
  std::string& source = EntityGet(app, host)->source;
  const char* buffer = source.data();
  source.replace(0, 5, "Omega");
  ASSERT_EQ(source.data(), buffer);
  TestDraw(w);
  ASSERT_TRUE(ExecWaitIdle(20000));
  TestRunUntilParked(app);
  EXPECT_NE(ElTreeTextStarting(Shown(), "Omega"), nullptr);
  EXPECT_EQ(ElTreeTextStarting(Shown(), "Alpha"), nullptr);
}

TEST_F(AssemblyTest, HeadingsAndRulesAreSpacedByTheBlockBefore) {
  // 16-point body, 12-point gap, rem 16: a level-1 heading is 28.8 points (factor 1.8) with the
  // top factor 1.1 and a bottom padding of 0.35 × 28.8.
  const f32 s = 28.8f;
  struct Case {
    const char* source;
    const char* heading;
    f32 top;
  } cases[] = {
      {"# First\n\nbody", "First", 0},
      {"para\n\n# Second\n\nbody", "Second", s * 1.1f - 12},
      {"para\n\n---\n\n# Third\n\nbody", "Third", s * 1.1f - 1.6f * 16},
      {"# A\n\n# Fourth\n\nbody", "Fourth", 0.25f * s},
      {"para\n\n## Fifth\n\nbody", "Fifth", 21.333328f * 1.6f - 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_NE(Open(c.source), nullptr);
    El* text = ElTreeTextStarting(Shown(), c.heading);
    ASSERT_NE(text, nullptr);
    El* block = text;
    while (block && ElTreeParent(Shown(), block) != Shown()) block = ElTreeParent(Shown(), block);
    ASSERT_NE(block, nullptr);
    EXPECT_NEAR(block->style.padT, c.top, 0.01);
    EXPECT_NEAR(block->style.padB, 0.35f * text->style.fontSize, 0.01);
  }
  // A rule after a paragraph: 1.6 × 16 less the gap above it; after a heading, less its padding.
  ASSERT_NE(Open("para\n\n---\n\nbody"), nullptr);
  El* rule = Shown()->firstChild->next;
  ASSERT_NE(rule, nullptr);
  EXPECT_NEAR(rule->style.padT, 25.6f - 12, 0.01);
  EXPECT_NEAR(rule->style.padB, 25.6f, 0.01);
  ASSERT_NE(Open("# H\n\n---\n\nbody"), nullptr);
  EXPECT_NEAR(Shown()->firstChild->next->style.padT, 25.6f - 0.35f * s, 0.01);
}

TEST_F(AssemblyTest, ItemsAreTightAndTheLastBlockHasNoGap) {
  ASSERT_NE(Open("- one\n- two\n\n  more\n\nafter\n\nlast"), nullptr);
  El* list = Shown()->firstChild;
  ASSERT_NE(list, nullptr);
  EXPECT_NEAR(list->style.padB, 12, 0.01);  // the list itself keeps the gap
  // Blocks inside items have no bottom gap; the second item is spaced by a quarter of the size.
  El* more = ElTreeTextStarting(list, "more");
  ASSERT_NE(more, nullptr);
  for (El* e = more; e && e != list; e = ElTreeParent(list, e)) EXPECT_EQ(e->style.padB, 0);
  El* second = list->firstChild->next;
  EXPECT_NEAR(second->style.padT, 4, 0.01);
  El* after = list->next;
  ASSERT_NE(after, nullptr);
  EXPECT_NEAR(after->style.padB, 12, 0.01);
  EXPECT_EQ(Shown()->lastChild->style.padB, 0);
}

TEST_F(AssemblyTest, DeepHeadingsAreMuted) {
  for (int level = 1; level <= 6; level++) {
    SCOPED_TRACE(level);
    ASSERT_NE(Open(std::string(size_t(level), '#') + " Title"), nullptr);
    El* text = ElTreeTextStarting(Shown(), "Title");
    ASSERT_NE(text, nullptr);
    Rgba want = level >= 6 ? kMuted : kFg;
    // The heading inherits the view's foreground unless it is level 6 or deeper.
    Rgba shown = (text->style.flags & StyleHasFg) ? text->style.fg : Rgba{};
    EXPECT_EQ(shown, want);
  }
}

struct TaskLog {
  std::vector<TextViewTask> records;
  static void Toggle(void* data, Ctx*, const void* event) {
    static_cast<TaskLog*>(data)->records.push_back(*static_cast<const TextViewTask*>(event));
  }
  static El* Render(TaskLog*, Ctx* ctx) { return Div(ctx->arena); }
};

TEST_F(AssemblyTest, ACheckedTaskBoxHandsItsRecordToTheListener) {
  Entity<TaskLog> log = EntityNew<TaskLog>(app);
  Listener l = ListenerOf(log.id, &TaskLog::Toggle);
  Window* w = Open("- [x] done\n- [ ] open\n", [l](TextView* v) { v->OnTaskToggle(l); });
  ASSERT_NE(w, nullptr);
  El* done = ElTreeTextStarting(Shown(), "done");
  ASSERT_NE(done, nullptr);
  // A checked item's text is muted; its box is filled with the link colour and holds a check.
  El* content = ElTreeParent(Shown(), done);
  while (content && !(content->style.flags & StyleHasFg)) content = ElTreeParent(Shown(), content);
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->style.fg, kMuted);
  std::vector<El*> all;
  ElTreeAll(Shown(), &all);
  El* box = nullptr;
  for (El* e : all)
    if (e->kind == ElIcon) box = ElTreeParent(Shown(), e);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->style.bg.color, kLink);
  // Clicking the box calls the listener with the item's new state: unchecked.
  f32 x = box->bounds.x + box->bounds.w / 2, y = box->bounds.y + box->bounds.h / 2;
  PlatformInput down = InputMouseDown(MouseLeft, x, y, Modifiers{}, 1, false);
  WindowDispatchInput(w, &down);
  PlatformInput up = InputMouseUp(MouseLeft, x, y, Modifiers{}, 1);
  WindowDispatchInput(w, &up);
  TestRunUntilParked(app);
  TaskLog* got = EntityGet(app, log);
  ASSERT_EQ(got->records.size(), 1u);
  EXPECT_EQ(got->records[0].checked, 0);
  EXPECT_EQ(got->records[0].item_src_start, 0);
  EXPECT_GT(got->records[0].check_src_start, 0);
}

TEST_F(AssemblyTest, AnItemHoldingOnlyANestedListShowsNoBulletOfItsOwn) {
  ASSERT_NE(Open("- first\n-\n  - inner\n"), nullptr);
  El* list = Shown()->firstChild;
  std::vector<El*> all;
  ElTreeAll(list, &all);
  int bullets = 0;
  for (El* e : all)
    if (e->kind == ElText && (ElTreeText(e) == "\u2022" || ElTreeText(e) == "\u25E6")) bullets++;
  // "first" and "inner" have bullets; the item holding only the nested list has none.
  EXPECT_EQ(bullets, 2);
  El* second = list->firstChild->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ElChildCount(second), 1);  // just the nested column
}

struct PluginCalls {
  int parses = 0, renders = 0;
};

bool AcceptAll(const markdown::Node*, const MarkdownParseContext*, void* data, MarkdownNode* out) {
  static_cast<PluginCalls*>(data)->parses++;
  out->text = base::Str("claimed");
  return true;
}
El* RenderNull(Ctx*, const MarkdownNode*, void* data) {
  static_cast<PluginCalls*>(data)->renders++;
  return nullptr;
}
El* RenderBox(Ctx* ctx, const MarkdownNode*, void* data) {
  static_cast<PluginCalls*>(data)->renders++;
  return TextEl(ctx->arena, base::Str("from plugin"));
}

TEST_F(AssemblyTest, APluginThatRendersNothingLetsTheNextTry) {
  PluginCalls first, second;
  ASSERT_NE(Open("para",
                 [&](TextView* v) {
                   v->Plugin(base::Str("a"), &AcceptAll, &RenderNull, &first);
                   v->Plugin(base::Str("b"), &AcceptAll, &RenderBox, &second);
                 }),
            nullptr);
  EXPECT_GE(first.renders, 1);
  EXPECT_GE(second.renders, 1);
  EXPECT_NE(ElTreeTextStarting(Shown(), "from plugin"), nullptr);
  EXPECT_EQ(ElTreeTextStarting(Shown(), "para"), nullptr);
}

TEST_F(AssemblyTest, NestedQuotesRenderToTheDocumentsDepthCap) {
  std::string source(256, '>');
  source += " deep";
  ASSERT_NE(Open(source), nullptr);
  El* text = ElTreeTextStarting(Shown(), "deep");
  ASSERT_NE(text, nullptr);
  int borders = 0;
  for (El* e = text; e; e = ElTreeParent(Shown(), e))
    if (e->style.borderL == 2) borders++;
  EXPECT_GE(borders, 200);
}

struct TintedHost {
  El* shown = nullptr;
  static El* Render(TintedHost* h, Ctx* ctx) {
    h->shown = TextView::New(ctx, base::Str("tinted words\n\n> quoted"))->IntoEl();
    return Div(ctx->arena)->FlexCol()->Fg(Rgba{200, 30, 40, 255})->Child(h->shown);
  }
};

TEST_F(AssemblyTest, AViewThatInheritsItsColourTakesTheColourAroundIt) {
  for (bool inherit : {false, true}) {
    SCOPED_TRACE(inherit);
    TextViewDefaults::New().WithInheritTextColor(inherit).Install(app);
    Entity<TintedHost> tinted = EntityNew<TintedHost>(app);
    ASSERT_NE(TestWindowOpen(app, tinted.id, 400, 300, 1), nullptr);
    El* words = ElTreeTextStarting(EntityGet(app, tinted)->shown, "tinted");
    ASSERT_NE(words, nullptr);
    Rgba want = inherit ? Rgba{200, 30, 40, 255} : TextViewStyle::Default().foreground;
    EXPECT_EQ(words->style.fg, want);
    // The quote keeps its own muted colour either way.
    El* quoted = ElTreeTextStarting(EntityGet(app, tinted)->shown, "quoted");
    ASSERT_NE(quoted, nullptr);
    EXPECT_NE(quoted->style.fg, want);
  }
}

TEST_F(AssemblyTest, TheOuterElementIsAFocusableDocumentThatMayScroll) {
  for (bool scroll : {false, true}) {
    SCOPED_TRACE(scroll);
    ASSERT_NE(Open("# Title\n\nbody", [scroll](TextView* v) { v->Scrollable(scroll); }), nullptr);
    El* outer = Shown();
    EXPECT_EQ(outer->role, RoleDocument);
    // A selectable view takes a focus id of its own.
    std::vector<El*> all;
    ElTreeAll(outer, &all);
    El* scroller = nullptr;
    for (El* e : all)
      if (e->style.overflowY == 2) scroller = e;
    EXPECT_EQ(scroller != nullptr, scroll);
    EXPECT_NE(outer->style.focusId, 0);
    if (scroll && scroller) {
      EXPECT_NE(scroller->scrollId, 0);
      EXPECT_NE(ElTreeTextStarting(scroller, "body"), nullptr);
    }
  }
  // Not selectable: no focus of its own.
  ASSERT_NE(Open("body", [](TextView* v) { v->Selectable(false); }), nullptr);
  EXPECT_EQ(Shown()->style.focusId, 0);
}

TEST_F(AssemblyTest, HtmlSourcesBecomeTheSameBlocks) {
  ASSERT_NE(
      Open("<h1>Title</h1><p>some <b>bold</b> text</p><ul><li>item</li></ul>", [](TextView* v) { v->html = true; }),
      nullptr);
  El* title = ElTreeTextStarting(Shown(), "Title");
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->style.fontSize, 28.8, 0.01);
  EXPECT_NE(ElTreeTextStarting(Shown(), "bold"), nullptr);
  EXPECT_NE(ElTreeTextStarting(Shown(), "item"), nullptr);
  EXPECT_NE(ElTreeTextStarting(Shown(), "\u2022"), nullptr);
}

TEST_F(AssemblyTest, TextValuesBecomeElements) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  El* plain = Text::FromStr(base::Str("plain")).IntoEl(&ctx);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->kind, ElText);
  EXPECT_EQ(ElTreeText(plain), "plain");
  // Without a window the view parses into the frame arena and keeps no state.
  El* view = Text::FromView(TextView::New(&ctx, base::Str("# Head\n\nbody"))->Style(TestStyle())).IntoEl(&ctx);
  ASSERT_NE(view, nullptr);
  EXPECT_NE(ElTreeTextStarting(view, "Head"), nullptr);
  EXPECT_NE(ElTreeTextStarting(view, "body"), nullptr);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
