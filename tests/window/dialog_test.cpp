// The file manager's dialog widgets. Built without a window: element ids, labels and hints, the
// footer's order, the body's padding and a closed dialog. In headless frames on the pinned
// clock: Enter and Escape, clicks on every button, the default width and a fixed height, the
// search field's border and the painted fills of the three button kinds.
#include "window/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "build_view.h"
#include "headless_frame.h"
#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/dialog.h"
#include "vorn/elements/color.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"

namespace {

using vorn::El;
using vorn::component::ComponentChildCount;
using vorn::component::ComponentFindId;

// Every text in the subtree, in tree order, separated by '|'.
std::string DialogTexts(const El* el, int depth = 0) {
  // A null element gives an empty string, so a failed look-up shows up as a text mismatch. The
  // depth limit ends the recursion on a tree that is too deep. The mark follows every text, the
  // last one too: a button with a hint reads "OK|Enter|".
  if (!el || depth > 64) return std::string();
  std::string out = el->text.len > 0 ? std::string(el->text.s, size_t(el->text.len)) + "|" : std::string();
  for (const El* c = el->firstChild; c; c = c->next) out += DialogTexts(c, depth + 1);
  return out;
}

// The element whose first child is child; nullptr when none is.
El* DialogParentOf(El* el, const El* child, int depth = 0) {
  // Compares pointers, not ids, so it also finds the parent of an element that has no id.
  if (!el || depth > 64) return nullptr;
  for (El* c = el->firstChild; c; c = c->next) {
    if (c == child) return el;
    if (El* found = DialogParentOf(c, child, depth + 1)) return found;
  }
  return nullptr;
}

// Counts what the dialog's listeners hear.
struct DialogTestProbe {
  // The counts start at zero, so assigning a fresh probe is enough to reset them between cases.
  int ok = 0, cancel = 0, extra = 0;
  static void OnOk(DialogTestProbe* p, vorn::Ctx*, const void*) { p->ok++; }
  static void OnCancel(DialogTestProbe* p, vorn::Ctx*, const void*) { p->cancel++; }
  static void OnExtra(DialogTestProbe* p, vorn::Ctx*, const void*) { p->extra++; }
  static El* Render(DialogTestProbe*, vorn::Ctx* ctx) { return vorn::Div(ctx->arena); }
};

// --- Built without a window ---

class AppDialogBuildTest : public vorn::component::ComponentBuildTest {
 protected:
  // The smallest spec that shows a dialog. The id "x" is what makes the element ids begin with
  // "dialog-x"; each test then sets just the fields it checks.
  AppDialogSpec Spec() {
    AppDialogSpec s;
    s.id = S("x");
    s.open = true;
    return s;
  }
  // No view is passed, so these dialogs have nowhere to leave their cancel listener; the test of
  // that slot calls AppDialogEl itself.
  El* Build(const AppDialogSpec& s) { return AppDialogEl(nullptr, &ctx, s); }
};

TEST_F(AppDialogBuildTest, ElementIdsOfEveryPart) {
  AppDialogSpec s = Spec();
  s.title = S("Rename");
  s.showClose = true;
  s.extraLabel = S("Details");
  El* d = Build(s);
  for (const char* id : {"dialog-x", "dialog-x-close", "dialog-x-extra", "dialog-x-cancel", "dialog-x-ok"}) {
    EXPECT_NE(ComponentFindId(d, id), nullptr) << id;
  }
  // The same spec is built a second time without the two optional parts, to show that their ids go
  // with them while OK stays.
  s.showClose = false;
  s.extraLabel = base::Str();
  d = Build(s);
  EXPECT_EQ(ComponentFindId(d, "dialog-x-close"), nullptr);
  EXPECT_EQ(ComponentFindId(d, "dialog-x-extra"), nullptr);
  EXPECT_NE(ComponentFindId(d, "dialog-x-ok"), nullptr);
}

TEST_F(AppDialogBuildTest, LabelsAndHints) {
  // An empty label falls back to "OK" or "Cancel". The "Enter" hint depends on enterOk alone, so a
  // disabled OK keeps it and is told apart by its half opacity.
  struct {
    const char *ok, *cancel;
    bool enterOk, okDisabled;
    const char *okTexts, *cancelTexts;
  } cases[] = {
      {"", "", true, false, "OK|Enter|", "Cancel|Esc|"},
      {"Delete", "Keep", true, false, "Delete|Enter|", "Keep|Esc|"},
      {"", "", false, false, "OK|", "Cancel|Esc|"},        // Cancel keeps its hint either way
      {"Go", "", true, true, "Go|Enter|", "Cancel|Esc|"},  // a disabled OK still shows "Enter"
  };
  for (auto& c : cases) {
    AppDialogSpec s = Spec();
    s.okLabel = S(c.ok);
    s.cancelLabel = S(c.cancel);
    s.enterOk = c.enterOk;
    s.okDisabled = c.okDisabled;
    El* d = Build(s);
    El* ok = ComponentFindId(d, "dialog-x-ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(DialogTexts(ok), c.okTexts) << c.ok;
    EXPECT_EQ(DialogTexts(ComponentFindId(d, "dialog-x-cancel")), c.cancelTexts) << c.cancel;
    EXPECT_FLOAT_EQ(ok->style.opacity, c.okDisabled ? 0.5f : 1) << c.ok;
  }
}

TEST_F(AppDialogBuildTest, ClosedDialogIsEmpty) {
  AppDialogSpec s = Spec();
  s.open = false;
  s.title = S("Hidden");
  El* d = Build(s);
  // A closed dialog is still an element, so a caller can add it as a child without a check. It has
  // no id, no children and no text.
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ComponentChildCount(d), 0);
  EXPECT_EQ(d->id.len, 0);
  EXPECT_EQ(DialogTexts(d), "");
}

TEST_F(AppDialogBuildTest, AnOpenDialogLeavesItsCancelListenerWithTheView) {
  auto view = std::make_unique<AppView>();
  // Listeners are compared as records here; neither is ever called.
  const vorn::Listener earlier{0x1230, vorn::EntityId{}, 7};
  const vorn::Listener cancel{0x4560, vorn::EntityId{}, 9};
  view->dialogCancel = earlier;
  AppDialogSpec s = Spec();
  s.onCancel = cancel;
  // The closed build has to come first, while the slot still holds the earlier listener; after an
  // open build the slot would hold the new one and prove nothing.
  s.open = false;
  AppDialogEl(view.get(), &ctx, s);
  EXPECT_EQ(view->dialogCancel.fn, earlier.fn);  // a closed dialog leaves the slot alone
  EXPECT_EQ(view->dialogCancel.arg, earlier.arg);
  s.open = true;
  AppDialogEl(view.get(), &ctx, s);
  EXPECT_EQ(view->dialogCancel.fn, cancel.fn);
  EXPECT_EQ(view->dialogCancel.arg, cancel.arg);
}

TEST_F(AppDialogBuildTest, FooterReplacesCancelAndOkButKeepsExtraAndSpacer) {
  AppDialogSpec s = Spec();
  s.extraLabel = S("More");
  // The caller's element takes the place of both standard buttons, so their ids must be gone from
  // the tree.
  s.footer = vorn::TextEl(arena, S("custom footer"));
  El* d = Build(s);
  EXPECT_EQ(ComponentFindId(d, "dialog-x-cancel"), nullptr);
  EXPECT_EQ(ComponentFindId(d, "dialog-x-ok"), nullptr);
  El* extra = ComponentFindId(d, "dialog-x-extra");
  ASSERT_NE(extra, nullptr);
  // The footer row: the extra button, the growing spacer, then the caller's footer.
  El* row = ComponentFindId(d, "dialog-x")->lastChild;
  ASSERT_EQ(ComponentChildCount(row), 3);
  EXPECT_EQ(row->firstChild, extra);
  // The spacer takes up the free width of the row, which keeps the extra button at one end and the
  // footer at the other.
  EXPECT_EQ(row->firstChild->next->style.grow, 1);
  EXPECT_EQ(row->lastChild, s.footer);
}

TEST_F(AppDialogBuildTest, BodyIsFlushWithoutTitleOrMessage) {
  // Either a title or a message is enough for the padding of 10 above the body. With neither, the
  // body starts at the very top, which suits a caller that draws its own heading.
  struct {
    const char *title, *message;
    float padTop;
  } cases[] = {{"", "", 0}, {"Title", "", 10}, {"", "Message", 10}, {"Title", "Message", 10}};
  for (auto& c : cases) {
    AppDialogSpec s = Spec();
    s.title = S(c.title);
    s.message = S(c.message);
    El* body = vorn::Div(arena)->H(40);
    s.body = body;
    // The dialog puts the caller's own element into its tree, not a copy, so the padded box around
    // it can be found as its parent.
    El* box = DialogParentOf(Build(s), body);
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->style.padT, c.padTop) << c.title << "/" << c.message;
  }
}

TEST_F(AppDialogBuildTest, InputFrameCaptionAndMask) {
  vorn::InputState state;
  vorn::InputSetValue(&state, S("hunter2"));
  // The last argument asks for masking: the value must not appear as readable text anywhere in the
  // subtree.
  El* bare = AppInputEl(&ctx, S("pw"), &state, base::Str(), true);
  // Without a caption the frame itself comes back: the rounded, framed row.
  EXPECT_FLOAT_EQ(bare->style.radius, 5);
  EXPECT_FLOAT_EQ(bare->style.minH, 30);
  EXPECT_EQ(bare->style.borderColor, t->input_border);
  EXPECT_EQ(DialogTexts(bare).find("hunter2"), std::string::npos);  // masked

  El* captioned = AppInputEl(&ctx, S("name"), &state, S("Name"), false);
  // With a caption the result is a wrapper of two children, the caption first and the framed input
  // last, so the value is looked for in the last child.
  ASSERT_EQ(ComponentChildCount(captioned), 2);
  EXPECT_EQ(std::string(captioned->firstChild->text.s, size_t(captioned->firstChild->text.len)), "Name");
  EXPECT_EQ(captioned->firstChild->style.fg, t->muted_foreground);
  EXPECT_FLOAT_EQ(captioned->style.gapY, 4);
  EXPECT_NE(DialogTexts(captioned->lastChild).find("hunter2"), std::string::npos);

  // The frame can be built alone, without content; the flag switches its border to the focus
  // colour.
  EXPECT_EQ(AppInputFrameEl(&ctx, true, nullptr)->style.borderColor, AppFocusBorder(*t));
  vorn::InputSetPlaceholder(&state, S("Search files"));
  El* search = AppSearchFieldEl(&ctx, S("find"), &state);
  EXPECT_TRUE(ComponentFindId(search, "find") == search);
  // The placeholder is read from the accessibility record, which is a pointer and so has to be
  // checked before it is followed.
  ASSERT_NE(search->aria, nullptr);
  EXPECT_EQ(Std(search->aria->ariaPlaceholder), "Search files");
}

// --- Headless frames ---

class AppDialogFrameTest : public vorn::component::ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    probe = vorn::EntityNew<DialogTestProbe>(app);
    view = vorn::EntityNew<vorn::BuildView>(app);
    // Runs for every frame and reads content and configure afresh, so a test can set or replace
    // them after the window is open. Until configure is set, a frame has no dialog and dialogEl
    // stays null.
    vorn::EntityGet(app, view)->build = [this](vorn::Ctx* c) {
      El* root = vorn::Div(c->arena)->SizeFull()->Bg(vorn::ThemeTokenByKey(*vorn::ThemeNow(c->app), "background"));
      if (content) root->Child(content(c));
      if (!configure) return root;
      AppDialogSpec s;
      s.id = S("x");
      s.open = true;
      s.title = S("Rename");
      s.onOk = vorn::Listen(probe, &DialogTestProbe::OnOk);
      s.onCancel = vorn::Listen(probe, &DialogTestProbe::OnCancel);
      s.onExtra = vorn::Listen(probe, &DialogTestProbe::OnExtra);
      // Called after the defaults, so a test can override any of them, the title and the listeners
      // included.
      configure(s, c);
      dialogEl = AppDialogEl(nullptr, c, s);
      return root->Child(dialogEl);
    };
    w = vorn::TestWindowOpen(app, view.id, 800, 600, 1);
  }
  void TearDown() override {
    // Blurring needs the app and the window, so it comes before the base class tears down. The
    // field is a member of the fixture and must not be left focused by then.
    if (field.focused) vorn::InputBlur(&field, app, w);
    ComponentAppTest::TearDown();
  }
  // The function is kept and called again by every later frame, so whatever it captures by
  // reference must live until the last draw. The second draw, with the clock moved on, gives the
  // dialog its final bounds; a click aimed at the first frame's bounds could miss.
  void Show(std::function<void(AppDialogSpec&, vorn::Ctx*)> f) {
    configure = std::move(f);
    Draw();
    vorn::TestAdvanceClock(app, 500);  // past the entrance
    Draw();
  }
  void Draw() {
    // Replacing configure or content tells the window nothing, so the frame is asked for
    // explicitly.
    w->redraw = true;
    vorn::TestDraw(w);
  }
  // Searches the dialog of the latest frame and nothing else: elements made by content are not
  // found here.
  El* Find(const char* id) { return ComponentFindId(dialogEl, id); }
  // Aims at the centre of the element as last laid out, then draws, which replaces dialogEl. An
  // element pointer taken before this call must not be used after it.
  void Click(const char* id) {
    El* el = Find(id);
    ASSERT_NE(el, nullptr) << id;
    vorn::TestSimulateClick(w, base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2},
                            vorn::Modifiers{});
    Draw();
  }
  DialogTestProbe& Heard() { return *vorn::EntityGet(app, probe); }

  vorn::Window* w = nullptr;
  vorn::Entity<vorn::BuildView> view;
  vorn::Entity<DialogTestProbe> probe;
  std::function<void(AppDialogSpec&, vorn::Ctx*)> configure;
  std::function<El*(vorn::Ctx*)> content;
  El* dialogEl = nullptr;  // valid until the next frame
  vorn::InputState field;
};

TEST_F(AppDialogFrameTest, EnterRunsOkOnlyWhenAllowedAndEscapeCancels) {
  // Enter runs OK only with enterOk set and OK enabled: (true, true) counts nothing. Escape
  // cancels whatever the two flags are.
  struct {
    bool enterOk, okDisabled;
    const char* key;
    int ok, cancel;
  } cases[] = {
      {true, false, "enter", 1, 0},  {true, true, "enter", 0, 0},   {false, false, "enter", 0, 0},
      {true, false, "escape", 0, 1}, {false, true, "escape", 0, 1},
  };
  for (auto& c : cases) {
    // The window and its probe are shared by all cases, so the counts start again for each.
    Heard() = DialogTestProbe{};
    Show([&](AppDialogSpec& s, vorn::Ctx*) {
      s.enterOk = c.enterOk;
      s.okDisabled = c.okDisabled;
    });
    vorn::TestSimulateKeystrokes(w, c.key);
    EXPECT_EQ(Heard().ok, c.ok) << c.key << " " << c.enterOk << c.okDisabled;
    EXPECT_EQ(Heard().cancel, c.cancel) << c.key << " " << c.enterOk << c.okDisabled;
  }
}

TEST_F(AppDialogFrameTest, EscapeFromAFieldInsideTheDialogCancels) {
  Show([&](AppDialogSpec& s, vorn::Ctx* c) { s.body = AppInputEl(c, S("name"), &field, S("Name"), false); });
  El* input = Find("name");
  ASSERT_NE(input, nullptr);
  vorn::TestSimulateClick(w, base::PointF{input->bounds.x + 10, input->bounds.y + input->bounds.h / 2},
                          vorn::Modifiers{});
  Draw();
  // Without focus in the field, Escape would not pass through it and the count below would say
  // nothing about fields.
  ASSERT_TRUE(field.focused);
  vorn::TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(Heard().cancel, 1);
  EXPECT_EQ(Heard().ok, 0);
}

TEST_F(AppDialogFrameTest, ButtonsRunTheirListenersAndADisabledOkDoesNot) {
  Show([](AppDialogSpec& s, vorn::Ctx*) {
    s.showClose = true;
    s.extraLabel = S("More");
    s.message = S("The name is used by another file in this folder.");
  });
  vorn::HeadlessFrame(w, 800, 600).WritePng("dialog-artefacts", "app-dialog-light.png");
  Click("dialog-x-ok");
  Click("dialog-x-cancel");
  Click("dialog-x-close");
  Click("dialog-x-extra");
  EXPECT_EQ(Heard().ok, 1);
  // Two cancels are expected because the close button runs the same listener as the Cancel button.
  EXPECT_EQ(Heard().cancel, 2);
  EXPECT_EQ(Heard().extra, 1);

  // Replaces the whole configuration, so the close and extra buttons are gone as well. The probe
  // is not reset: a count still at 1 shows that the disabled button added nothing.
  Show([](AppDialogSpec& s, vorn::Ctx*) { s.okDisabled = true; });
  Click("dialog-x-ok");
  EXPECT_EQ(Heard().ok, 1);
}

TEST_F(AppDialogFrameTest, WidthAndHeight) {
  // A width of zero or below means the default of 420, and a height of zero means as tall as the
  // content. A positive value is used as it is.
  struct {
    float width, height;
    float wantW;
  } cases[] = {{0, 0, 420}, {-5, 0, 420}, {300, 0, 300}, {500, 320, 500}};
  for (auto& c : cases) {
    Show([&](AppDialogSpec& s, vorn::Ctx* ctx) {
      s.width = c.width;
      s.height = c.height;
      s.body = vorn::Div(ctx->arena)->H(40);
    });
    El* surface = Find("dialog-x");
    ASSERT_NE(surface, nullptr);
    EXPECT_NEAR(surface->bounds.w, c.wantW, 2) << c.width;
    if (c.height > 0) {
      EXPECT_NEAR(surface->bounds.h, c.height, 2) << c.height;
    } else {
      // Follows the content: title row, body and footer, well under a fixed height.
      EXPECT_GT(surface->bounds.h, 40);
      EXPECT_LT(surface->bounds.h, 200);
    }
  }
}

TEST_F(AppDialogFrameTest, SearchFieldBorderShowsOnlyWhenFocused) {
  vorn::Bounds box;
  // The layout writes the field's bounds into box at every frame, so box has to outlive each draw
  // that uses this content.
  content = [&](vorn::Ctx* c) {
    return vorn::Div(c->arena)->W(300)->Pad(20)->Child(AppSearchFieldEl(c, S("find"), &field)->BoundsOut(&box));
  };
  Draw();
  const vorn::Theme& t = *vorn::ThemeNow(app);
  {
    vorn::HeadlessFrame f(w, 800, 600);
    vorn::Rgba edge = vorn::component::ComponentPixel(f, box.x + box.w / 2, box.y);
    vorn::Rgba fill = vorn::component::ComponentPixel(f, box.x + box.w / 2, box.y + 3);
    // Without focus the top edge and the inside have the same colour, so the border is there but
    // cannot be seen.
    EXPECT_TRUE(vorn::component::ComponentNear(edge, t.muted_background, 2));
    EXPECT_TRUE(vorn::component::ComponentNear(fill, t.muted_background, 2));
  }
  vorn::TestSimulateClick(w, base::PointF{box.x + box.w / 2, box.y + box.h / 2}, vorn::Modifiers{});
  Draw();
  ASSERT_TRUE(field.focused);
  vorn::HeadlessFrame f(w, 800, 600);
  vorn::Rgba edge = vorn::component::ComponentPixel(f, box.x + box.w / 2, box.y);
  vorn::Rgba fill = vorn::component::ComponentPixel(f, box.x + box.w / 2, box.y + 3);
  EXPECT_TRUE(vorn::component::ComponentNear(edge, AppFocusBorder(t), 3));
  EXPECT_TRUE(vorn::component::ComponentNear(fill, t.input_background, 2));
  // Guards the two checks above: if the theme's focus and fill colours were close to each other,
  // both could pass without a visible border.
  EXPECT_FALSE(vorn::component::ComponentNear(edge, fill, 3));
}

TEST_F(AppDialogFrameTest, ButtonKindsPaintTheirFills) {
  vorn::Bounds boxes[3];
  content = [&](vorn::Ctx* c) {
    El* row = vorn::Div(c->arena)->FlexRow()->Gap(20)->Pad(20);
    AppButtonKind kinds[] = {AppButtonDefault, AppButtonPrimary, AppButtonDanger};
    // The three arrays of kinds, ids and bounds run in step, and so does the list of expected
    // fills below.
    const char* ids[] = {"b0", "b1", "b2"};
    for (int i = 0; i < 3; i++) {
      row->Child(
          AppButtonEl(c, S(ids[i]), S("Go"), kinds[i], vorn::Listener{}, base::Str(), false)->BoundsOut(&boxes[i]));
    }
    return row;
  };
  for (int dark = 0; dark <= 1; dark++) {
    vorn::ThemeSet(app, dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
    Draw();
    // Read again after each change of mode, so that the expected colours are those of the theme
    // just drawn.
    const vorn::Theme& t = *vorn::ThemeNow(app);
    vorn::Rgba fills[] = {t.background, t.foreground, t.danger_background};
    vorn::HeadlessFrame f(w, 800, 600);
    for (int i = 0; i < 3; i++) {
      vorn::Bounds b = boxes[i];
      // Inside the filled box, left of the centred label: 3 points in from the framed box's edge,
      // 5 in from a hover group (its 1-point border and 1-point padding come first).
      float x = b.x + (i == 0 ? 3 : 5), y = b.y + b.h / 2;
      vorn::Rgba got = vorn::component::ComponentPixel(f, x, y);
      EXPECT_TRUE(vorn::component::ComponentNear(got, fills[i], 3)) << "kind " << i << " dark " << dark;
    }
    // The default kind's frame is the border colour; a filled kind's group edge shows what is behind.
    EXPECT_TRUE(vorn::component::ComponentNear(
        vorn::component::ComponentPixel(f, boxes[0].x + boxes[0].w / 2, boxes[0].y), t.border, 3));
    EXPECT_TRUE(vorn::component::ComponentNear(
        vorn::component::ComponentPixel(f, boxes[1].x + boxes[1].w / 2, boxes[1].y), t.background, 3));
    // The default button is 28 high. A filled one sits in a group that adds 1 of border and 1 of
    // padding on each side: 28 + 2 * 2 = 32.
    EXPECT_FLOAT_EQ(boxes[0].h, 28);
    EXPECT_FLOAT_EQ(boxes[1].h, 32);
    // Even a label as short as "Go" gets a button of at least this width.
    EXPECT_GE(boxes[0].w, 76);
    if (dark == 0) f.WritePng("dialog-artefacts", "app-buttons-light.png");
    else f.WritePng("dialog-artefacts", "app-buttons-dark.png");
  }
}

}  // namespace
