// The About window and the About card: one box built by one function for both, the window's
// opening (at most one About window; a second request only brings it forward), its keys and the
// copy of the program's facts, and the hover card above the tray's version text. The build's
// commit, time and link rows come from a source the build writes (cmake/BuildId.cmake).

#include "app/about.h"

#include "commands/commands.h"
#include "settings/embedded_assets.h"
#include "tools/image_view/image_view.h"
#include "tools/update_check.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/hover_card.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/open_url.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/chrome/caption_bar.h"
#include "window/tooltip.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

// Builds the About box and shows it in a window, rooted in an AboutView entity, and in a hover
// card. AboutBoxEl draws both; AboutTargets picks the entity the listeners go to, and the card's
// handlers run the same code as the window's. gAbout holds the window's entity between calls:
// AppShowAbout sets it, and later requests and the shut-down find the view through it. A click on
// a fact carries just the row number, so AboutRowTemp is asked again. The hooks and the command
// are registered during static initialisation.
extern const char kBuildCommit[];
extern const char kBuildTime[];
extern const char kAboutLinkRows[];

vorn::EntityId gAbout = vorn::kNoEntity;
// Kept outside AboutView because the card has no view of its own; AboutHoverCardEl clears it while
// the card is closed, so the bird is back at the next opening.
bool gPopupBirdGone = false;

namespace {

constexpr char kProductName[] = "Morvane File Manager";
constexpr char kBirdIcon[] = "res/hummingbird.svg";
constexpr char kCopyLabel[] = "Copy program and machine info to clipboard";
constexpr int kWindowW = 460, kWindowH = 340;
constexpr int kKeyEscape = 27;
constexpr u64 kBirdOfWindow = 0, kBirdOfCard = 1;

// The application the About view lives in: shut-down is called without one.
vorn::App* gAboutApp = nullptr;

base::Str VersionTemp() { return base::fmt("%s %s", base::Str(kUpdateRunningVersion), base::Str("64-bit")); }

// The build time as written ("Dec 07 2026 14:03:09"), the day without its leading zero.
base::Str BuildTimeTemp() {
  base::Str t(kBuildTime);
  // The day starts at index 4, after the month and a space: "Dec 07 2026 14:03:09" is joined from
  // "Dec " and "7 2026 14:03:09". The length test comes first so that index 4 exists.
  if (t.len > 5 && t.s[4] == '0') return base::fmt("%s%s", base::Str(t.s, 4), base::Str(t.s + 5, t.len - 5));
  return base::StrDupTemp(t);
}

// Line `index` of the generated link rows ("label<TAB>text<TAB>url"), split; false past the end.
bool LinkRow(int index, AboutRow* row) {
  base::Str rest(kAboutLinkRows);
  // Blank lines count as rows too. A negative index matches no line, so the walk runs out and
  // returns false.
  for (int i = 0; rest.len > 0; i++) {
    int end = 0;
    while (end < rest.len && rest.s[end] != '\n') end++;
    base::Str line(rest.s, end);
    rest = end < rest.len ? base::Str(rest.s + end + 1, rest.len - end - 1) : base::Str();
    if (i != index) continue;
    base::Str parts[3];
    int n = 0, start = 0;
    // j runs one past the last character so that the end of the line closes the final field as a
    // tab does: with tabs at 1 and 3 in a line of five characters, the fields close at j = 1, 3
    // and 5. A third tab and what follows it are dropped.
    for (int j = 0; j <= line.len && n < 3; j++) {
      if (j < line.len && line.s[j] != '\t') continue;
      parts[n++] = base::Str(line.s + start, j - start);
      start = j + 1;
    }
    if (n < 3) return false;
    *row = AboutRow{parts[0], parts[1], parts[2]};
    return true;
  }
  return false;
}

AboutView* AboutViewOf(vorn::App* app) {
  return app && gAbout.Valid() ? vorn::EntityGet(app, vorn::Entity<AboutView>{gAbout}) : nullptr;
}

bool WindowOpen(const vorn::Window* w) { return w && w->plat; }

// --- The box ---

void AboutBirdClicked(vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 card) {
  vorn::Bounds bird = click ? click->element : vorn::Bounds{};
  // The flag is set after the hook accepts the flight; on false the bird stays drawn and no
  // repaint is asked for.
  if (!HummingbirdFlyAway(ctx ? ctx->window : nullptr, bird)) return;
  if (card == kBirdOfCard) {
    gPopupBirdGone = true;
  } else if (AboutView* view = AboutViewOf(ctx ? ctx->app : nullptr)) {
    view->birdGone = true;
  }
  vorn::Notify(ctx);
}

void AboutOnBird(AboutView*, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 card) {
  AboutBirdClicked(ctx, click, card);
}
void AboutCardOnBird(vorn::HoverCardState*, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 card) {
  AboutBirdClicked(ctx, click, card);
}

void AboutOnRow(AboutView*, vorn::Ctx*, const vorn::ClickEvent*, u64 index) {
  // Looked up again by number because the texts may live in the temp arena, which a listener
  // cannot hold on to. An index past the table gives an empty row, whose empty link opens nothing.
  AboutRow row = AboutRowTemp(int(index));
  if (index >= 2 && row.link.len > 0) vorn::OpenUrl(row.link);
}
void AboutCardOnRow(vorn::HoverCardState*, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 index) {
  AboutOnRow(nullptr, ctx, click, index);
}

void AboutCopy(AboutView* view, vorn::Ctx* ctx) {
  if (!view) return;
  vorn::ClipboardSetText(view->window, AboutInfoTextTemp());
  view->copied = true;
  vorn::Notify(ctx);
}

void AboutOnCopy(AboutView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) { AboutCopy(view, ctx); }

// The box's listeners target the About view in the window and the card's state in the card.
struct AboutTargets {
  // One of the two is set: Render fills view, AboutHoverCardEl fills card. A listener's function
  // has to match its entity's type, hence the two sets of handlers.
  vorn::Entity<AboutView> view{vorn::kNoEntity};
  vorn::Entity<vorn::HoverCardState> card{vorn::kNoEntity};
  vorn::Listener Bird() const {
    return view.Valid() ? vorn::ListenWithArg(view, &AboutOnBird, kBirdOfWindow)
                        : vorn::ListenWithArg(card, &AboutCardOnBird, kBirdOfCard);
  }
  vorn::Listener Row(int i) const {
    return view.Valid() ? vorn::ListenWithArg(view, &AboutOnRow, u64(i))
                        : vorn::ListenWithArg(card, &AboutCardOnRow, u64(i));
  }
};

vorn::El* AboutHeaderEl(vorn::Ctx* ctx, const vorn::Theme& t, bool birdGone, const AboutTargets& to) {
  base::Arena* arena = ctx->arena;
  vorn::El* header = vorn::Div(arena)->FlexRow()->WFrac(1)->ItemsCenter()->JustifyCenter()->Gap(8)->PadY(10);
  header->BorderB(1, t.border);
  header->Child(vorn::TextEl(arena, base::Str(kProductName))->Font(20)->Bold()->Fg(t.popover_foreground));
  // An empty box of the icon's size takes the bird's place; without it the centred title would
  // shift when the bird goes.
  if (birdGone) return header->Child(vorn::Div(arena)->W(32)->H(32)->Shrink0());
  vorn::El* bird = AppIconEl(arena, base::Str(kBirdIcon), 32);
  return header->Child(bird->PathClick(base::Str("about-bird"))->OnClick(to.Bird()));
}

vorn::El* AboutFactsEl(vorn::Ctx* ctx, const vorn::Theme& t, const AboutTargets& to) {
  base::Arena* arena = ctx->arena;
  // The columns line up because both get one child per row, 18 high with a gap of 6: six rows make
  // 6 * 18 + 5 * 6 = 138. An empty row still adds both children. Change height or gap in both
  // columns together.
  vorn::El* labels = vorn::Div(arena)->FlexCol()->ItemsEnd()->Gap(6);
  vorn::El* values = vorn::Div(arena)->FlexCol()->ItemsStart()->Gap(6);
  for (int i = 0; i < kAboutRowCount; i++) {
    AboutRow row = AboutRowTemp(i);
    // Copied into ctx->arena because the elements are used after this call, while texts in the
    // temp arena are short-lived.
    labels->Child(vorn::TextEl(arena, base::StrDup(arena, row.label))->Font(13)->H(18)->Fg(t.muted_foreground));
    vorn::El* value = vorn::TextEl(arena, base::StrDup(arena, row.value))->Font(13)->Semibold()->H(18);
    if (row.link.len > 0) {
      value->Fg(t.link)->Underline()->Cursor(vorn::CursorPointingHand);
      value->PathClick(base::StrDup(arena, base::fmt("about-row-%d", i)))->OnClick(to.Row(i));
      AppTip(ctx, value, row.link, base::Str());
    } else {
      value->Fg(t.popover_foreground);
    }
    values->Child(value);
  }
  vorn::El* rule = vorn::Div(arena)->W(1)->Shrink0()->Bg(vorn::BackgroundSolidOf(t.border));
  vorn::El* table = vorn::Div(arena)->FlexRow()->ItemsStretch()->Gap(12)->Child(labels)->Child(rule)->Child(values);
  return vorn::Div(arena)->PadT(10)->Child(table);
}

// The box shared by the window (view set) and the card (view null).
vorn::El* AboutBoxEl(vorn::Ctx* ctx, AboutView* view, const AboutTargets& to) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::El* box = vorn::Div(arena)->FlexCol()->ItemsCenter()->Shrink0()->PadX(16)->PadB(12);
  box->Bg(vorn::BackgroundSolidOf(t.popover_background))->Border(1, t.border)->Radius(t.radius);
  box->Child(AboutHeaderEl(ctx, t, view ? view->birdGone : gPopupBirdGone, to));
  box->Child(AboutFactsEl(ctx, t, to));
  // The card ends here: AboutOnCopy needs an AboutView, both for its window and for the copied
  // flag.
  if (!view) return box;
  vorn::component::Button* copy = vorn::component::Button::New(ctx, base::Str("about-copy-info"))
                                      ->Outline()
                                      ->WithSize(vorn::UiSize::Small())
                                      ->Label(base::Str(view->copied ? "Copied" : kCopyLabel))
                                      ->OnClick(vorn::Listen(to.view, &AboutOnCopy));
  return box->Child(vorn::Div(arena)->PadT(14)->Child(copy->IntoEl()));
}

}  // namespace

AboutRow AboutRowTemp(int index) {
  if (index == 0) return AboutRow{base::Str("version"), VersionTemp(), base::Str()};
  if (index == 1) return AboutRow{base::Str("built on"), BuildTimeTemp(), base::Str()};
  AboutRow row;
  // Table rows 2 to 5 are link rows 0 to 3. The count is tested first, so a longer generated text
  // adds no rows; a shorter one gives empty rows.
  if (index < kAboutRowCount && LinkRow(index - 2, &row)) return row;
  return AboutRow{};
}

vorn::El* AboutView::Render(AboutView* view, vorn::Ctx* ctx) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* root = vorn::Div(ctx->arena)->SizeFull()->FlexCol()->ItemsCenter()->JustifyCenter();
  root->Bg(vorn::BackgroundSolidOf(t.background));
  if (u8 family = UiFontFamily()) root->FontFamilyId(family);
  AboutTargets to;
  to.view = vorn::Entity<AboutView>{ctx->self};
  return root->Child(AboutBoxEl(ctx, view, to));
}

void AppShowAbout(vorn::Window* over) {
  vorn::App* app = over ? over->app : nullptr;
  if (!app) return;
  // Keeps to one view at a time. An open window is activated; a view whose window has closed is
  // dropped first, so that the new one does not leave it behind.
  if (AboutView* open = AboutViewOf(app)) {
    if (WindowOpen(open->window)) {
      vorn::AppActivate(open->window);
      return;
    }
    vorn::EntityDrop(app, gAbout);
    gAbout = vorn::kNoEntity;
  }
  vorn::Entity<AboutView> e = vorn::EntityNew<AboutView>(app);
  AboutView* view = vorn::EntityGet(app, e);
  if (!view) return;
  // Set before the window opens, so the failure path below has to clear it as well as drop the
  // entity; otherwise it would name a view that is gone.
  gAbout = e.id;
  gAboutApp = app;
  vorn::WinOpts opts;
  opts.resizable = false;
  opts.minimizable = false;
  vorn::Window* w = vorn::WindowOpenView(app, base::Str("About Morvane File Manager"), kWindowW, kWindowH, e.id, opts);
  if (!w) {
    vorn::EntityDrop(app, e.id);
    gAbout = vorn::kNoEntity;
    return;
  }
  view->window = w;
  vorn::WindowOnKey(w, vorn::Listen(e, &AboutOnKey));
  CaptionApplyWindowIcon(w);
  AppCenterWindowOver(w, over);
  vorn::AppActivate(w);
}

void AboutOnKey(AboutView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  if (!view || !e || !e->down || !WindowOpen(view->window)) return;
  bool handled = true;
  if (e->key == kKeyEscape) {
    vorn::AppClose(view->window);
  } else if (e->ctrl && !e->shift && !e->alt && e->key == 'W') {
    vorn::AppClose(view->window);
  } else if (e->ctrl && !e->shift && !e->alt && e->key == 'C') {
    AboutCopy(view, ctx);
  } else {
    handled = false;
  }
  // A handled key is marked so that it goes no further; the event arrives const, hence the cast.
  // For other keys propagate stays as it was.
  if (handled) const_cast<vorn::KeyEvent*>(e)->propagate = false;
}

base::Str AboutInfoTextTemp() {
  base::Str text = base::fmt("%s %s\nGit: %s\nBuilt: %s\n", base::Str(kProductName), VersionTemp(),
                             base::Str(kBuildCommit), BuildTimeTemp());
  text = base::fmt("%sExe: %s\n", text, UpdateSelfExePathTemp());
  return base::fmt("%sOS: %s\n", text, UpdateWindowsVerTemp());
}

vorn::El* AboutHoverCardEl(vorn::Ctx* ctx, vorn::El* trigger) {
  if (!ctx || !ctx->app || !ctx->window) return trigger;
  vorn::Entity<vorn::HoverCardState> state = vorn::HoverCardStateFor(ctx, base::Str("about-hover"));
  vorn::HoverCardSetDelays(ctx, state, 500, 200, vorn::Listener{});
  vorn::HoverCard* card = vorn::HoverCard::New(ctx, base::Str("about-hover"), state)->Trigger(trigger);
  // The box is built just while the card is open. Renders with the card closed take the other
  // branch and reset the bird.
  if (card->IsOpen()) {
    AboutTargets to;
    to.card = state;
    card->Content(AboutBoxEl(ctx, nullptr, to)->Deferred()->AnchorAbove(0)->AnchorCenterX());
  } else {
    gPopupBirdGone = false;
  }
  return card->IntoEl()->H(vorn::kSizeFull)->Shrink0();
}

bool HummingbirdFlyAway(vorn::Window*, vorn::Bounds) { return false; }
void HummingbirdShutdown() {}

void AppAboutShutdown() {
  HummingbirdShutdown();
  // If no About window was ever opened, gAboutApp is null, the lookup gives null and nothing is
  // closed.
  AboutView* view = AboutViewOf(gAboutApp);
  if (view && WindowOpen(view->window)) vorn::AppClose(view->window);
}

namespace {

void AboutRunCommand(AppView*, vorn::Ctx* ctx, CmdId) { AppShowAbout(ctx ? ctx->window : nullptr); }

// The caption bar's version opens the About window and card through these hooks; the "about"
// command opens the window.
const bool kAboutWindowHooks = [] {
  // Runs while this constant is initialised at start-up; its value is the result of the command's
  // registration.
  gWindowHooks.chrome.showAbout = &AppShowAbout;
  gWindowHooks.chrome.aboutCard = &AboutHoverCardEl;
  return CmdRegisterOperation(kCmdAbout, 0, &AboutRunCommand);
}();

}  // namespace
