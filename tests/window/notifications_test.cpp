// In-window notifications on the pinned clock: the list's limit, groups and expiry; the copy
// confirmation's condensed text; the bars in headless frames (what is clickable, the update
// offer's layout, closing, the close icon, the colours by type and mode); the kit toast for an
// entity that is not a file-manager view; inputs that show nothing; and, kept as PNG artefacts, a
// dialog over two bars, light and dark.

#include "window/notifications.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "build_view.h"
#include "headless_frame.h"
#include "listed_view.h"
#include "settings/embedded_assets.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/log.h"
#include "vorn/component/component_test.h"
#include "vorn/component/init.h"
#include "vorn/component/notification.h"
#include "vorn/component/window_layers.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"

namespace {

using vorn::component::NotificationError;
using vorn::component::NotificationInfo;
using vorn::component::NotificationSuccess;

std::string NotifText(base::Str s) { return std::string(s.s ? s.s : "", size_t(s.len > 0 ? s.len : 0)); }

// Counts the clicks its listener hears.
struct NotifProbe {
  int clicks = 0;
  static void OnClick(NotifProbe* p, vorn::Ctx*, const vorn::ClickEvent*) { p->clicks++; }
  static vorn::El* Render(NotifProbe*, vorn::Ctx* ctx) { return vorn::Div(ctx->arena); }
};

std::mutex gNotifLogMutex;
std::vector<std::string> gNotifLog;
void NotifCaptureLine(base::Str line) {
  std::lock_guard<std::mutex> g(gNotifLogMutex);
  gNotifLog.push_back(NotifText(line));
}

// A file-manager view entity (not shown in a window unless a test opens one) with a context
// that renders as the view.
class NotificationsTest : public vorn::component::ComponentAppTest, protected ListedView {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    ListedViewOpen(app);
  }
  void TearDown() override {
    NotificationsFreeView(view);  // the view's destructor does too; a second call finds nothing
    ListedViewClose();
    ComponentAppTest::TearDown();
  }

  void Insert(const std::string& message, int timeout_ms = 4000, int group = 0, vorn::Listener l = {},
              const char* action = "") {
    NotificationInsert(view, base::Str(message.data(), int(message.size())), NotificationInfo, timeout_ms, group, l,
                       base::Str(action));
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const AppNotification& n : view->notifications) out.push_back(NotifText(n.message));
    return out;
  }
  void Tick(double now) {
    vorn::TimeNowPin(now);
    vorn::TickEvent tick{100};
    NotificationsOnTick(view, &ctx, &tick);
  }

  // A window whose content is an empty area above the view's bars, like the window view's own
  // stack above the status bar.
  void OpenWindow() {
    host = vorn::EntityNew<vorn::BuildView>(app);
    vorn::EntityGet(app, host)->build = [this](vorn::Ctx* c) {
      vorn::El* root = vorn::Div(c->arena)->SizeFull()->FlexCol();
      root->Child(vorn::Div(c->arena)->Grow(1));
      bars = RenderNotifications(view, c);
      if (bars) root->Child(bars);
      return root;
    };
    w = vorn::TestWindowOpen(app, host.id, 800, 600, 1);
  }
  void Draw() {
    w->redraw = true;
    vorn::TestDraw(w);
  }
  vorn::El* Bar(int i) {
    vorn::El* b = bars ? bars->firstChild : nullptr;
    while (b && i-- > 0) b = b->next;
    return b;
  }
  // Children of bar i: message, then the link when there is one, then a spacer for an update
  // offer, then the close button (always last).
  vorn::El* Part(int bar, int k) {
    vorn::El* c = Bar(bar) ? Bar(bar)->firstChild : nullptr;
    while (c && k-- > 0) c = c->next;
    return c;
  }
  vorn::El* Close(int bar) {
    vorn::El* c = Bar(bar) ? Bar(bar)->firstChild : nullptr;
    while (c && c->next) c = c->next;
    return c;
  }
  void Click(vorn::El* el) {
    ASSERT_NE(el, nullptr);
    vorn::Bounds b = el->bounds;
    vorn::TestSimulateClick(w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, vorn::Modifiers{});
  }

  vorn::Entity<vorn::BuildView> host;
  vorn::Window* w = nullptr;
  vorn::El* bars = nullptr;
};

TEST_F(NotificationsTest, ANinthMessageEvictsTheOldest) {
  for (int i = 1; i <= 9; i++) Insert("message " + std::to_string(i));
  ASSERT_EQ(view->notifications.size(), 8u);
  EXPECT_EQ(Messages().front(), "message 2");
  EXPECT_EQ(Messages().back(), "message 9");
  EXPECT_EQ(view->notifications.back().id, 9);  // ids count on: the first is 1
  EXPECT_EQ(AppNewestNotification(view), &view->notifications.back());
}

TEST_F(NotificationsTest, AGroupKeepsOneEntryAndGroupZeroNeverReplaces) {
  Insert("clipboard changed", 0, 1);
  Insert("plain one");
  Insert("clipboard changed again", 0, 1);
  Insert("plain two");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"plain one", "clipboard changed again", "plain two"}));
  EXPECT_EQ(view->notifications[1].id, 3);  // ids are never reused

  AppNotifyDismissGroup(view, 0);  // group 0 is no group: nothing goes
  EXPECT_EQ(view->notifications.size(), 3u);
  AppNotifyDismissGroup(view, 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"plain one", "plain two"}));
}

TEST_F(NotificationsTest, ATimedMessageGoesAtTheFirstTickAtItsTimeAndAnUntimedOneStays) {
  Insert("stays", 0);
  Insert("four seconds", 4000);
  EXPECT_DOUBLE_EQ(view->notifications[1].expires_at, vorn::kTestClockStart + 4);
  Tick(vorn::kTestClockStart + 3.999);
  EXPECT_EQ(view->notifications.size(), 2u);
  Tick(vorn::kTestClockStart + 4);
  EXPECT_EQ(Messages(), std::vector<std::string>{"stays"});
  Tick(vorn::kTestClockStart + 100000);
  EXPECT_EQ(Messages(), std::vector<std::string>{"stays"});
  NotificationOnClose(view, &ctx, nullptr, 12345);  // no entry has that id
  NotificationRemoveAt(view, 1);                    // out of range
  NotificationRemoveAt(view, -1);
  EXPECT_EQ(view->notifications.size(), 1u);
  NotificationOnClose(view, &ctx, nullptr, view->notifications[0].id);
  EXPECT_TRUE(view->notifications.empty());
  EXPECT_EQ(AppNewestNotification(view), nullptr);
}

TEST_F(NotificationsTest, CopyConfirmationCondensesTheText) {
  const std::string a60(60, 'a'), a61(61, 'a'), e60 = [] {
    std::string s;
    for (int i = 0; i < 60; i++) s += "\xC3\xA9";  // é
    return s;
  }();
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"  \n\nfirst\r\n\n\t second  \n", "Copied first second to clipboard"},
      {" \t\r\n  ", "Copied to clipboard"},
      {"", "Copied to clipboard"},
      {a61, "Copied " + a60 + "... to clipboard"},
      {a60, "Copied " + a60 + " to clipboard"},
      {a60 + " \n", "Copied " + a60 + " to clipboard"},  // trailing blanks hide nothing
      {std::string(59, 'a') + " b", "Copied " + std::string(59, 'a') + "... to clipboard"},
      {e60, "Copied " + e60 + " to clipboard"},  // characters count, not bytes
      {e60 + "x", "Copied " + e60 + "... to clipboard"},
      {"abc \xE2\x82", "Copied abc to clipboard"},  // a character cut off at the end
  };
  for (const Case& c : cases) {
    AppNotifyCopied(&ctx, base::Str(c.text.data(), int(c.text.size())));
    const AppNotification* n = AppNewestNotification(view);
    ASSERT_NE(n, nullptr) << c.text;
    EXPECT_EQ(NotifText(n->message), c.shown) << c.text;
    EXPECT_EQ(n->type, NotificationSuccess);
    EXPECT_DOUBLE_EQ(n->expires_at, vorn::TimeNow() + 4);
  }
}

TEST_F(NotificationsTest, NothingIsShownWithoutAContextAMessageOrAnOpenWindowOfAView) {
  AppNotify(nullptr, base::Str("lost"), NotificationError, 4000);
  AppNotify(&ctx, base::Str(), NotificationError, 4000);
  AppNotifyWindow(nullptr, base::Str("lost"), NotificationError, 4000);
  EXPECT_TRUE(view->notifications.empty());
  EXPECT_EQ(RenderNotifications(view, &ctx), nullptr);

  OpenWindow();  // its root is not a view
  AppNotifyWindow(w, base::Str("not a view's window"), NotificationError, 4000);
  EXPECT_TRUE(view->notifications.empty());

  vorn::Window* own = vorn::TestWindowOpen(app, viewId.id, 800, 600, 1);
  own->redraw = false;
  AppNotifyWindow(own, base::Str(), NotificationError, 4000);
  EXPECT_FALSE(own->redraw);
  AppNotifyWindow(own, base::Str("Restored 2 unsaved texts"), NotificationInfo, 8000);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Restored 2 unsaved texts"});
  EXPECT_TRUE(own->redraw);
  vorn::WindowClosed(own);
  AppNotifyWindow(own, base::Str("too late"), NotificationInfo, 8000);
  EXPECT_EQ(view->notifications.size(), 1u);

  // A plain entity in no window: one log line.
  base::LogSink before = base::LogSetSink(NotifCaptureLine);
  {
    std::lock_guard<std::mutex> g(gNotifLogMutex);
    gNotifLog.clear();
  }
  vorn::Entity<NotifProbe> probe = vorn::EntityNew<NotifProbe>(app);
  vorn::Ctx plain{app, nullptr, arena, probe.id, 0};
  AppNotify(&plain, base::Str("Could not save the file."), NotificationError, 4000);
  base::LogSetSink(before);
  std::lock_guard<std::mutex> g(gNotifLogMutex);
  EXPECT_EQ(gNotifLog, std::vector<std::string>{"AppNotify: no window for 'Could not save the file.'\n"});
}

TEST_F(NotificationsTest, AListenerWithoutActionMakesTheBarClickableWithAnActionOnlyTheLink) {
  vorn::Entity<NotifProbe> probe = vorn::EntityNew<NotifProbe>(app);
  vorn::Listener heard = vorn::Listen(probe, &NotifProbe::OnClick);
  Insert("whole bar", 0, 0, heard);
  Insert("only the link", 0, 0, heard, "Open");
  OpenWindow();
  ASSERT_NE(Bar(1), nullptr);

  Click(Part(0, 0));  // the message of a bar without action
  EXPECT_EQ(vorn::EntityGet(app, probe)->clicks, 1);
  Click(Part(1, 0));  // the message of a bar with an action: nothing
  EXPECT_EQ(vorn::EntityGet(app, probe)->clicks, 1);
  Click(Part(1, 1));  // its link
  EXPECT_EQ(vorn::EntityGet(app, probe)->clicks, 2);
  EXPECT_EQ(view->notifications.size(), 2u);

  Click(Close(0));  // closing does not run the bar's listener
  EXPECT_EQ(vorn::EntityGet(app, probe)->clicks, 2);
  EXPECT_EQ(Messages(), std::vector<std::string>{"only the link"});
}

TEST_F(NotificationsTest, AnUpdateOfferKeepsMessageAndLinkTogetherWithCloseAtTheFarRight) {
  Insert("Version 2.0 is available.", 0, 2, {}, "Update");
  Insert("Saved.", 0, 0, {}, "Show");
  OpenWindow();
  vorn::El* message = Part(0, 0);
  vorn::El* link = Part(0, 1);
  ASSERT_NE(Bar(0), nullptr);
  ASSERT_NE(link, nullptr);
  vorn::Bounds bar = Bar(0)->bounds;
  EXPECT_FLOAT_EQ(bar.w, 800);
  EXPECT_FLOAT_EQ(bar.h, 22);
  EXPECT_FLOAT_EQ(bar.y + bar.h, 600 - 22);  // the offer is the older bar: above the other
  EXPECT_NEAR(link->bounds.x, message->bounds.x + message->bounds.w + 8, 0.5f);  // side by side
  EXPECT_LT(link->bounds.x + link->bounds.w, 400);
  EXPECT_NEAR(Close(0)->bounds.x + Close(0)->bounds.w, 800 - 8, 0.5f);
  EXPECT_FLOAT_EQ(Close(0)->bounds.w, 16);

  // An ordinary message fills the bar: its link sits by the close button.
  EXPECT_NEAR(Part(1, 1)->bounds.x + Part(1, 1)->bounds.w + 8, Close(1)->bounds.x, 0.5f);
}

TEST_F(NotificationsTest, BarsPaintTheirTypeColoursLightAndDark) {
  Insert("Could not save the file.", 0);
  view->notifications[0].type = NotificationError;
  Insert("Low on disk space", 0);
  view->notifications[1].type = vorn::component::NotificationWarning;
  Insert("Copied to clipboard", 0);
  OpenWindow();
  for (vorn::ThemeMode mode : {vorn::ThemeModeLight, vorn::ThemeModeDark}) {
    vorn::ThemeSet(app, mode);
    Draw();
    vorn::HeadlessFrame frame(w, 800, 600);
    bool dark = mode == vorn::ThemeModeDark;
    const vorn::Theme* t = vorn::ThemeNow(app);
    struct Case {
      int bar;
      vorn::Rgba fill, border;
    } cases[] = {
        {0, vorn::RgbaHex(dark ? 0x3A2828 : 0xF6E4E4), vorn::RgbaHex(0xB55252)},
        {1, vorn::RgbaHex(dark ? 0x3A3424 : 0xF8F1D4), vorn::RgbaHex(0xC4A04A)},
        {2, t->status_bar_background, t->border},
    };
    for (const Case& c : cases) {
      vorn::Bounds b = Bar(c.bar)->bounds;
      EXPECT_EQ(vorn::component::ComponentPixel(frame, 600.0f, b.y + 11), c.fill) << c.bar << (dark ? " dark" : "");
      EXPECT_EQ(vorn::component::ComponentPixel(frame, 600.0f, b.y), c.border) << c.bar << (dark ? " dark" : "");
    }
  }
}

TEST_F(NotificationsTest, AnEntityThatIsNoViewGetsABottomLeftToastThatItsGroupReplaces) {
  vorn::component::Init(app);  // before the window opens: it gets the component layers
  OpenWindow();
  vorn::Ctx plain{app, w, arena, host.id, 0};
  AppNotify(&plain, base::Str("Added 2 torrents"), NotificationSuccess, 4000, 5);
  AppNotify(&plain, base::Str("Added 3 torrents"), NotificationSuccess, 4000, 5);
  AppNotify(&plain, base::Str("Saved"), NotificationInfo, 0, 0, {}, base::Str("Show"));
  EXPECT_TRUE(view->notifications.empty());
  ASSERT_EQ(vorn::WindowNotificationCount(&plain), 2);
  auto* list =
      vorn::EntityGet(app, vorn::Entity<vorn::component::NotificationListState>{vorn::WindowNotifications(&plain)});
  ASSERT_NE(list, nullptr);
  const vorn::component::Notification& grouped = list->notifications[0];
  EXPECT_EQ(NotifText(grouped.message), "Added 3 torrents");
  EXPECT_EQ(grouped.kind, NotificationSuccess);
  EXPECT_EQ(grouped.placement, vorn::AnchorBottomLeft);
  EXPECT_TRUE(grouped.autohide);
  const vorn::component::Notification& plainToast = list->notifications[1];
  EXPECT_EQ(NotifText(plainToast.message), "Saved");  // the action label has no place in a toast
  EXPECT_EQ(plainToast.placement, vorn::AnchorBottomLeft);
  EXPECT_FALSE(plainToast.autohide);

  // Both cards are drawn in the window's bottom-left corner, the newest at the bottom with the
  // older one peeking out above it.
  vorn::TestAdvanceClock(app, 1000);
  Draw();
  auto cardBounds = [&](int id) {
    for (const vorn::ToastMeasure& m : list->toastStack.measured) {
      if (m.key == u32(id)) return m.bounds;
    }
    return vorn::Bounds{};
  };
  const vorn::Bounds newest = cardBounds(plainToast.id), older = cardBounds(grouped.id);
  EXPECT_NEAR(newest.x, 16, 0.5f);
  EXPECT_NEAR(newest.y + newest.h, 600 - 16, 0.5f);
  EXPECT_GT(older.w, 0);
  EXPECT_NEAR(older.y, newest.y + newest.h - older.h - 14, 0.5f);
}

// The window as a user sees it with a question open: the dialog over the backdrop, and beneath
// it an error bar and an info bar, each in its own colours dimmed by the backdrop.
TEST_F(NotificationsTest, ADialogOverTwoBarsLightAndDark) {
  Insert("Could not move 2 items.", 0);
  view->notifications[0].type = NotificationError;
  Insert("Copied to clipboard", 0);
  vorn::El* dialog = nullptr;
  host = vorn::EntityNew<vorn::BuildView>(app);
  vorn::EntityGet(app, host)->build = [&](vorn::Ctx* c) {
    vorn::El* root = vorn::Div(c->arena)->SizeFull()->FlexCol();
    root->Bg(vorn::ThemeTokenByKey(*vorn::ThemeNow(c->app), "background"));
    root->Child(vorn::Div(c->arena)->Grow(1));
    bars = RenderNotifications(view, c);
    root->Child(bars);
    AppDialogSpec spec;
    spec.id = base::Str("confirm");
    spec.open = true;
    spec.title = base::Str("Delete 3 items?");
    spec.message = base::Str("They are moved to the trash.");
    root->Child(AppDialogEl(view, c, spec));
    dialog = vorn::component::ComponentFindId(root, "dialog-confirm");
    return root;
  };
  w = vorn::TestWindowOpen(app, host.id, 800, 600, 1);
  for (vorn::ThemeMode mode : {vorn::ThemeModeLight, vorn::ThemeModeDark}) {
    vorn::ThemeSet(app, mode);
    vorn::TestAdvanceClock(app, 400);  // the dialog's entrance has ended
    Draw();
    vorn::HeadlessFrame frame(w, 800, 600);
    bool dark = mode == vorn::ThemeModeDark;
    EXPECT_TRUE(frame.WritePng("notifications", dark ? "dialog_over_bars_dark.png" : "dialog_over_bars_light.png"));
    const vorn::Theme* t = vorn::ThemeNow(app);
    auto px = [&](float x, float y) { return vorn::component::ComponentPixel(frame, x, y); };
    vorn::Rgba overlay = vorn::ThemeTokenByKey(*t, "overlay").color;
    auto dimmed = [&](vorn::Rgba c) { return vorn::RgbaBlend(c, overlay); };
    ASSERT_NE(Bar(1), nullptr);
    vorn::Bounds error = Bar(0)->bounds, info = Bar(1)->bounds;
    struct Probe {
      float y;
      vorn::Rgba want;
      const char* what;
    } probes[] = {
        {error.y + 11, dimmed(vorn::RgbaHex(dark ? 0x3A2828 : 0xF6E4E4)), "error bar"},
        {error.y, dimmed(vorn::RgbaHex(0xB55252)), "error border"},
        {info.y + 11, dimmed(t->status_bar_background), "info bar"},
        {info.y, dimmed(t->border), "info border"},
    };
    for (const Probe& p : probes) {
      vorn::Rgba got = px(600, p.y);
      EXPECT_TRUE(vorn::component::ComponentNear(got, p.want, 2))
          << p.what << (dark ? " dark" : " light") << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b)
          << " want " << int(p.want.r) << "," << int(p.want.g) << "," << int(p.want.b);
    }
    ASSERT_NE(dialog, nullptr);
    vorn::Bounds box = dialog->bounds;
    EXPECT_GT(box.w, 300);
    EXPECT_LT(box.y + box.h, error.y);  // the dialog sits above the bars
    EXPECT_EQ(px(box.x + 6, box.y + box.h / 2), t->background) << "the dialog itself is not dimmed";
  }
}

// The bars' close icon is the program's own window-close drawing, painted by the element; a name
// the program does not embed gives an empty box of the size asked for.
TEST_F(NotificationsTest, IconsByNameAreTheProgramsOwn) {
  struct Case {
    const char* name;
    bool painted;
  } cases[] = {
      {"icons/window-close.svg", true},
      {"res/hummingbird.svg", true},
      {"icons/x.svg", false},
      {"", false},
  };
  for (const Case& c : cases) {
    vorn::El* icon = AppIconEl(arena, base::Str(c.name), 10);
    ASSERT_NE(icon, nullptr) << c.name;
    EXPECT_EQ(icon->PaintHookGet() != nullptr, c.painted) << c.name;
    EXPECT_EQ(icon->style.w, 10) << c.name;
    EXPECT_EQ(icon->style.h, 10) << c.name;
    EXPECT_EQ(icon->style.shrink, 0) << c.name;
  }
}
}  // namespace
