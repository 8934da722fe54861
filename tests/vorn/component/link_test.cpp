// The themed link, live region and tooltip bubble: which text a link shows, its disabled form,
// which children it underlines; the live setting and message of a live region and the window
// flag it sets even without a message; the tooltip's wrapping within its maximum width.

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/icon.h"
#include "vorn/component/link.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

class LinkTest : public ComponentBuildTest {};

// Treats a missing element and a null text alike as empty, and goes by the stored length instead
// of looking for a NUL.
std::string TextOf(const El* el) { return el && el->text.s ? std::string(el->text.s, size_t(el->text.len)) : ""; }

// With an empty text the href is shown in its place, and with both empty the link still has its
// one child, holding an empty text. The underline and the link colour are on that child, the role
// and the cursor on the outer element.
TEST_F(LinkTest, ShowsTheTextOverTheHrefAndTheHrefAlone) {
  struct Case {
    const char* href;
    const char* text;
    const char* want;
  } cases[] = {{"https://example.test/a", "Docs", "Docs"},
               {"https://example.test/a", "", "https://example.test/a"},
               {"", "", ""}};
  for (const Case& c : cases) {
    El* el = Link::New(&ctx, S("l"))->Href(S(c.href))->Text(S(c.text))->IntoEl();
    ASSERT_EQ(ComponentChildCount(el), 1) << c.want;
    El* label = el->firstChild;
    EXPECT_EQ(TextOf(label), c.want);
    EXPECT_TRUE(label->style.flags & StyleUnderline);
    EXPECT_EQ(label->style.fg, t->link);
    EXPECT_EQ(el->role, RoleLink);
    EXPECT_EQ(el->cursor, CursorPointingHand);
  }
}

TEST_F(LinkTest, DisabledLinkIsTheKitsDisabledLink) {
  static int opened = 0;
  struct Probe {
    static void Open(void*, Ctx*, const void*) { opened++; }
  };
  // No click is sent in this test. The listener is there so that the two links, given the same
  // handler, can be compared: the disabled one must drop it and set the lowest bit of ariaFlags.
  Listener open = ListenerOf(kNoEntity, &Probe::Open);
  El* on = Link::New(&ctx, S("a"))->Text(S("A"))->OnOpen(open)->IntoEl();
  El* off = Link::New(&ctx, S("b"))->Text(S("B"))->OnOpen(open)->Disabled(true)->IntoEl();
  EXPECT_FALSE(on->Events().onClick.Empty());
  EXPECT_TRUE(off->Events().onClick.Empty());
  EXPECT_TRUE(off->ariaFlags & 1);
  EXPECT_FALSE(on->ariaFlags & 1);
}

TEST_F(LinkTest, UnderlinesTextChildrenOnly) {
  El* text = TextEl(arena, S("Open"));
  El* icon = Icon::New(&ctx, IconCheck)->IntoEl();
  // Three calls to Child but two children: a null child is skipped, so callers can pass an
  // optional element without a check.
  El* el = Link::New(&ctx, S("c"))->Child(text)->Child(nullptr)->Child(icon)->IntoEl();
  ASSERT_EQ(ComponentChildCount(el), 2);
  EXPECT_TRUE(text->style.flags & StyleUnderline);
  EXPECT_FALSE(icon->style.flags & StyleUnderline);
  // The colour is set on the link itself, unlike the underline, which goes to each text child.
  EXPECT_EQ(el->style.fg, t->link);
}

// Without Assertive the setting stays 0, with it the value is 2. The message appears three times,
// as label, value and visible child text, and an empty message builds no child at all.
TEST_F(LinkTest, LiveRegionSettingAndMessage) {
  El* polite = LiveRegion::New(&ctx, S("status"), S("3 files copied"))->IntoEl();
  El* loud = LiveRegion::New(&ctx, S("alarm"), S("Disk full"))->Assertive()->IntoEl();
  EXPECT_EQ(polite->ariaLive, 0);
  EXPECT_EQ(loud->ariaLive, 2);
  EXPECT_EQ(loud->role, RoleStatus);
  EXPECT_EQ(std::string(loud->Aria().ariaLabel.s, size_t(loud->Aria().ariaLabel.len)), "Disk full");
  EXPECT_EQ(std::string(loud->Aria().ariaValue.s, size_t(loud->Aria().ariaValue.len)), "Disk full");
  EXPECT_EQ(ComponentFirstChildText(loud), "Disk full");
  El* quiet = LiveRegion::New(&ctx, S("none"), S(""))->IntoEl();
  EXPECT_EQ(ComponentChildCount(quiet), 0);
  EXPECT_EQ(quiet->Aria().ariaLabel.len, 0);
}

TEST_F(LinkTest, LiveRegionCopiesItsTexts) {
  char message[] = "Saved";
  // The length of 5 leaves out the NUL. New must copy the bytes at once, since the buffer changes
  // before IntoEl runs.
  LiveRegion* r = LiveRegion::New(&ctx, S("status"), base::Str(message, 5));
  message[0] = 'X';  // the caller's buffer changes before the element is built
  El* el = r->IntoEl();
  EXPECT_EQ(ComponentFirstChildText(el), "Saved");
}

struct LiveView {
  bool withRegion = true;
  static El* Render(LiveView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    if (v->withRegion) root->Child(LiveRegion::New(ctx, S("status"), S(""))->IntoEl());
    return root;
  }
};

// The flag describes the latest frame, not the window's history: the second draw builds no region
// and has to bring it back to false.
TEST(LiveRegionWindow, MarksItsWindowOnlyInFramesThatBuildIt) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Entity<LiveView> view = EntityNew<LiveView>(app);
  Window* w = TestWindowOpen(app, view.id, 200, 100, 1);
  TestDraw(w);
  EXPECT_TRUE(w->liveRegionInFrame) << "marked even without a message";
  EntityGet(app, view)->withRegion = false;
  // The field was changed directly through the entity's pointer, so the test asks for the new
  // frame itself.
  w->redraw = true;
  TestDraw(w);
  EXPECT_FALSE(w->liveRegionInFrame);
  TestAppFree(app);
}

// Layout writes the measured bounds into these fields. They belong to the view entity, so the test
// can read them after the draw.
struct TipView {
  Bounds bubble, text;
  static El* Render(TipView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->ItemsStart();
    El* tip = Tooltip::New(ctx, S("Copies the selected files into the folder of the other pane, asking before it "
                                  "replaces anything"))
                  ->MaxW(200)
                  ->IntoEl();
    El* bubble = tip->firstChild;
    bubble->BoundsOut(&v->bubble);
    // Follows the tree that the tooltip builds, from the bubble through one inner element to the
    // text. A change in that nesting breaks this line first.
    bubble->firstChild->firstChild->BoundsOut(&v->text);
    return root->Child(tip);
  }
};

TEST(TooltipBubble, WrapsWithinItsMaximumWidth) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Entity<TipView> view = EntityNew<TipView>(app);
  // At 600 wide the window leaves ample room, so it is MaxW that forces the wrapping.
  Window* w = TestWindowOpen(app, view.id, 600, 300, 1);
  TestDraw(w);
  TipView* v = EntityGet(app, view);
  // Half a pixel is allowed for rounding. The lower bound of 150 makes sure that the bubble uses
  // most of its 200 instead of shrinking to a narrow column.
  EXPECT_LE(v->bubble.w, 200.5f);
  EXPECT_GT(v->bubble.w, 150);
  // Padding takes 16 and the border 2 over both sides together, so the text has at most 182, or
  // 182.5 with the tolerance.
  EXPECT_LE(v->text.w, 200 - 16 - 2 + 0.5f);  // inside the padding and the border
  EXPECT_GT(v->text.h, 30) << "the text wraps onto several lines";
  EXPECT_EQ(v->bubble.x, 12) << "the bubble keeps its margin";
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component
