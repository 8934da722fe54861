// Alerts: each variant's icon and colours (the variant colour for text, 30 % and 4 % of its alpha
// for border and fill), an invisible alert as an empty element, a banner without title or
// rounded corners, the close control only with a listener, a markdown message as rich text whose
// links open web targets only, a content element replacing the message, and rows reversed right
// to left.

#include "vorn/component/alert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "el_tree.h"
#include "test_str.h"
#include "vorn/base/hash.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_services.h"

namespace vorn::component {
namespace {

using AlertTest = ComponentBuildTest;

// The first icon element in tree order, or null.
const El* AlertIconUnder(const El* el) {
  // Null is accepted so that a missing element gives "no icon" instead of a crash.
  if (!el) return nullptr;
  if (el->kind == ElIcon) return el;
  // Depth first: a whole subtree is searched before the next sibling, and an element is tested
  // before its children.
  for (const El* c = el->firstChild; c; c = c->next) {
    if (const El* found = AlertIconUnder(c)) return found;
  }
  return nullptr;
}

TEST_F(AlertTest, EachVariantHasItsIconAndColours) {
  struct Case {
    Alert* (*make)(Ctx*, base::Str, base::Str);
    IconName icon;
    const char* colour;  // null: the default variant's foreground, border and background
  } cases[] = {
      {&Alert::New, IconInfo, nullptr},
      {&Alert::Info, IconInfo, "info.background"},
      {&Alert::Success, IconCircleCheck, "success.background"},
      {&Alert::Warning, IconTriangleAlert, "warning.background"},
      {&Alert::Error, IconCircleX, "danger.background"},
  };
  for (const Case& c : cases) {
    std::string what = c.colour ? c.colour : "default";
    El* root = c.make(&ctx, S("a"), S("Disk almost full"))->IntoEl();
    ASSERT_NE(root, nullptr) << what;
    EXPECT_EQ(root->role, RoleAlert) << what;
    const El* icon = AlertIconUnder(root);
    ASSERT_NE(icon, nullptr) << what;
    EXPECT_EQ(icon->iconName, c.icon) << what;
    if (!c.colour) {
      EXPECT_EQ(root->style.fg, t->foreground) << what;
      EXPECT_EQ(root->style.borderColor, t->border) << what;
      EXPECT_EQ(root->style.bg.color, t->background) << what;
      // The default variant takes its colours straight from the theme, so there are no alpha
      // shares to check.
      continue;
    }
    Rgba v = Token(c.colour);
    EXPECT_EQ(root->style.fg, v) << what;
    EXPECT_EQ(icon->style.fg, v) << what;
    Rgba border = root->style.borderColor, fill = root->style.bg.color;
    EXPECT_TRUE(ComponentNear(border, v, 0) && ComponentNear(fill, v, 0)) << what;
    // Both shares use integer division, and the tolerance of 1 covers a different rounding. With
    // alpha 255 the border expects 255 * 3 / 10 = 76 and takes 75 to 77; the fill expects 255 * 4
    // / 100 = 10 and takes 9 to 11.
    EXPECT_LE(std::abs(int(border.a) - int(v.a) * 3 / 10), 1) << what << " border alpha " << int(border.a);
    EXPECT_LE(std::abs(int(fill.a) - int(v.a) * 4 / 100), 1) << what << " fill alpha " << int(fill.a);
  }
}

TEST_F(AlertTest, AnOpaqueErrorGetsA30PercentBorderAndA4PercentFill) {
  // A theme whose danger colour is fully opaque: 255 x 0.3 and 255 x 0.04.
  Theme custom = *t;
  custom.danger_background = Rgba{220, 40, 40, 255};
  // Installed before the alert is built, so that the alert is made under the changed theme. The
  // checks below compare with custom for the same reason.
  ThemeInstall(app, ThemeGet(app), custom);
  El* root = Alert::Error(&ctx, S("e"), S("Failed"))->IntoEl();
  EXPECT_EQ(root->style.fg, custom.danger_background);
  // 76.5 within 1 admits 76 or 77, so rounding up and rounding down both pass.
  EXPECT_NEAR(root->style.borderColor.a, 76.5, 1);
  EXPECT_NEAR(root->style.bg.color.a, 10.2, 1);
}

TEST_F(AlertTest, HiddenBannerAndTitle) {
  El* hidden = Alert::Info(&ctx, S("a"), S("Hello"))->Title(S("Note"))->Visible(false)->IntoEl();
  // A hidden alert is still an element, so a caller can add it as a child without a null check. It
  // has no children and no role.
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->firstChild, nullptr);
  EXPECT_EQ(hidden->role, RoleNone);

  El* boxed = Alert::Info(&ctx, S("a"), S("Hello"))->Title(S("Note"))->IntoEl();
  El* title = ElTreeTextStarting(boxed, "Note");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->style.weight, 600);
  EXPECT_FLOAT_EQ(boxed->style.radius, t->radius);
  EXPECT_NE(ElTreeTextStarting(boxed, "Hello"), nullptr);

  El* banner = Alert::Info(&ctx, S("a"), S("Hello"))->Title(S("Note"))->Banner()->IntoEl();
  // The title was set, yet a banner leaves it out and keeps the message.
  EXPECT_EQ(ElTreeTextStarting(banner, "Note"), nullptr);
  EXPECT_NE(ElTreeTextStarting(banner, "Hello"), nullptr);
  EXPECT_FLOAT_EQ(banner->style.radius, 0);
  EXPECT_FLOAT_EQ(banner->style.border, 1);
}

TEST_F(AlertTest, RightToLeftReversesTheRows) {
  for (LayoutDirection d : {LayoutLtr, LayoutRtl}) {
    // The direction is set before the alert is built, because the finished element already carries
    // its row direction.
    LayoutDirectionSetGlobal(app, d);
    El* root = Alert::Info(&ctx, S("a"), S("m"))->IntoEl();
    u8 row = d == LayoutRtl ? 2 : 0;  // row-reverse or row
    EXPECT_EQ(root->style.direction, row) << int(d);
    // The root and its first child are both rows, and each has to be reversed by itself.
    EXPECT_EQ(root->firstChild->style.direction, row) << int(d);  // the icon on the reading side
  }
}

// Does nothing: the test needs only its address, to recognise the listener on the close control.
void Closed(void*, Ctx*, const void*) {}

TEST_F(AlertTest, TheCloseControlComesOnlyWithAListener) {
  EXPECT_EQ(ComponentFindId(Alert::Warning(&ctx, S("a"), S("m"))->IntoEl(), "alert-close"), nullptr);
  Listener close{};
  // A listener keeps its function as a 64-bit integer, hence the cast through uintptr_t. The click
  // check below compares this same number.
  close.fn = u64(reinterpret_cast<uintptr_t>(&Closed));
  El* root = Alert::Warning(&ctx, S("a"), S("m"))->OnClose(close)->IntoEl();
  El* control = ComponentFindId(root, "alert-close");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Events().onClick.fn, close.fn);
  // The search starts at the control and not at the root, where the variant's own icon could be
  // found first.
  const El* x = AlertIconUnder(control);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->iconName, IconX);
  EXPECT_EQ(x->style.fg, Token("warning.background"));
}

TEST_F(AlertTest, ContentReplacesTheMessage) {
  // The message is still passed in, so its absence below shows that the content took its place.
  El* custom = Alert::New(&ctx, S("a"), S("the message"))->Content(TextEl(arena, S("custom body")))->IntoEl();
  EXPECT_EQ(ElTreeTextStarting(custom, "the message"), nullptr);
  EXPECT_NE(ElTreeTextStarting(custom, "custom body"), nullptr);
}

// --- Markdown alerts in a window ---

using AlertWindowTest = ComponentAppTest;

// The hook is a plain function without a context argument, so its record has to be global. The
// test that uses it clears it first.
std::vector<std::string> gAlertOpened;
bool AlertRecordOpen(base::Str text, bool) {
  // The string is built from pointer and length, which copies the bytes and does not rely on a
  // terminating zero.
  gAlertOpened.emplace_back(text.s, size_t(text.len));
  return true;
}

struct AlertLinkHost {
  // The order matters: link 0 is the web address and link 1 the file address, and the test finds
  // them by these indexes.
  std::string message = "[web](https://example.test/a) and [file](file:///etc/passwd)";
  bool markdown = true;
  // Set again by each render. The element is built with the render's context, so read this after
  // the window has settled and do not keep it across a redraw.
  El* shown = nullptr;
  static El* Render(AlertLinkHost* h, Ctx* ctx) {
    h->shown = Alert::Info(ctx, S("links"), S(h->message))->Markdown(h->markdown)->IntoEl();
    return Div(ctx->arena)->W(500)->Child(h->shown);
  }
};

// The click rectangle of the text element's link with this index (the text view names its links
// "inline-link-<index>" under the text element's path).
bool AlertLinkCentre(Window* w, const El* text, int index, base::PointF* at) {
  // FNV-1a can be continued: passing the last hash as the start value gives the hash of the joined
  // bytes. The id is thus the element's path hash carried on over "/" and then "inline-link-0",
  // for example. A path hash of 0 starts from the usual offset basis instead.
  u32 h = base::Fnv1a32(text->pathHash ? text->pathHash : base::kFnv32Offset, "/", 1);
  std::string name = "inline-link-" + std::to_string(index);
  u32 id = base::Fnv1a32(h, name.data(), name.size());
  // The rectangles come from what the window has painted, so it must have drawn the alert before
  // this is called. The first one with the id is enough, and without a match the result is false
  // and the point is left unchanged.
  for (int i = 0; i < w->paint.hits.len; i++) {
    const HitRect& r = w->paint.hits[i];
    if (u32(r.clickSub) != id) continue;
    *at = base::PointF{r.bounds.x + r.bounds.w / 2, r.bounds.y + r.bounds.h / 2};
    return true;
  }
  return false;
}

TEST_F(AlertWindowTest, AMarkdownAlertRendersRichText) {
  Entity<AlertLinkHost> host = EntityNew<AlertLinkHost>(app);
  EntityGet(app, host)->message = "**Saved** to disk";
  Window* w = TestWindowOpen(app, host.id, 500, 200, 1);
  ASSERT_NE(w, nullptr);
  for (bool markdown : {false, true}) {
    EntityGet(app, host)->markdown = markdown;
    // Setting the field alone draws nothing. The notification asks for a new render, and running
    // until parked carries it out before shown is read.
    NotifyEntity(app, host.id, w);
    TestRunUntilParked(app);
    El* shown = EntityGet(app, host)->shown;
    // Plain text shows the stars; markdown shows the word in bold without them.
    EXPECT_EQ(ElTreeTextStarting(shown, "**Saved**") != nullptr, !markdown) << markdown;
    El* word = ElTreeTextStarting(shown, "Saved");
    // As plain text the element starts with the stars, so word is null and the left side is false,
    // as markdown is. With markdown it starts with "Saved" and must have weight 700.
    EXPECT_EQ(word && word->style.weight == 700, markdown) << markdown;
  }
}

TEST_F(AlertWindowTest, AMarkdownAlertOpensWebLinksOnly) {
  gAlertOpened.clear();
  // From here on, addresses to open go to the recorder.
  SetOpenExternalHook(&AlertRecordOpen);
  Entity<AlertLinkHost> host = EntityNew<AlertLinkHost>(app);
  Window* w = TestWindowOpen(app, host.id, 500, 200, 1);
  ASSERT_NE(w, nullptr);
  TestRunUntilParked(app);
  // Both links lie in one text element, which starts with the first link's label because the
  // markup itself is not shown.
  El* text = ElTreeTextStarting(EntityGet(app, host)->shown, "web");
  ASSERT_NE(text, nullptr);
  base::PointF web{}, file{};
  ASSERT_TRUE(AlertLinkCentre(w, text, 0, &web));
  ASSERT_TRUE(AlertLinkCentre(w, text, 1, &file));
  // The file link is clicked first and must record nothing. The web click then goes through the
  // same steps and is recorded, which shows that such clicks do reach links.
  for (base::PointF at : {file, web}) {
    PlatformInput down = InputMouseDown(MouseLeft, at.x, at.y, Modifiers{}, 1, false);
    WindowDispatchInput(w, &down);
    PlatformInput up = InputMouseUp(MouseLeft, at.x, at.y, Modifiers{}, 1);
    WindowDispatchInput(w, &up);
    TestRunUntilParked(app);
  }
  // Reset before the last checks, so that a failure there does not leave the recorder in place for
  // later tests.
  SetOpenExternalHook(nullptr);
  // Two clicks but a single record: a second entry would mean that the file link was opened too.
  ASSERT_EQ(gAlertOpened.size(), 1u);
  EXPECT_EQ(gAlertOpened[0], "https://example.test/a");
}

}  // namespace
}  // namespace vorn::component
