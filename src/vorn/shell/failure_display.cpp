// The failure display of script views: the banner over the last good rendering and the overlay
// card in its place, their shared pieces (status dot, summary line, Details and Copy buttons,
// detail well), the colours they read from the theme's tokens and the sentences they say.

#include "vorn/shell/failure_display.h"

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/platform.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/failure_chrome.h"
#include "vorn/shell/failure_text.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/theme_tokens.h"

namespace vorn {

namespace {

// Every sentence below is chosen by this test, so any failure code other than a reload gets the
// wording for a failed render.
bool IsReloadFailure(u8 failure) { return failure == ViewFailureReload; }

// The fallback is used token by token, so a theme that lacks a single colour, or has none at all,
// still gives a complete display.
Rgba FailureToken(const char* name, u32 fallback) {
  Hsla color{};
  return shell::ThemeTokenColor(base::Str(name), &color) ? HslaToRgbaRounded(color) : RgbaHex(fallback);
}

// Every size in the display is a multiple of this, so a missing window or a rem of zero must not
// come through: the display would shrink to nothing. 16 takes its place.
f32 FailureRem(Ctx* ctx) {
  f32 rem = ctx && ctx->window ? WindowRemSize(ctx->window) : 0;
  return rem > 0 ? rem : 16;
}

base::Arena* FailureArena(Ctx* ctx) { return ctx ? ctx->arena : nullptr; }

// The chrome's heading and the failure, as Copy puts them on the clipboard.
base::Str FailureChromeText(base::Arena* arena, const char* heading, base::Str text) {
  // Gives the heading, an empty line and the failure. The arena is set before the first append so
  // that the text is built there; ChromeFor makes its own heap copy when it keeps the text.
  base::StrBuilder b;
  b.arena = arena;
  b.Append(base::Str(heading));
  b.Append(base::Str("\n\n"));
  if (text.len > 0) b.Append(text);
  return b.TakeStr();
}

El* FailureLine(Ctx* ctx, const char* text, Rgba color, f32 rem) {
  return TextEl(FailureArena(ctx), base::Str(text))->Font(0.75f * rem)->LineHeight(1.5f)->Fg(color)->Wrap();
}

// Details is left out when the parsed text has nothing to unfold, while Copy is there for every
// failure.
El* FailureActions(Ctx* ctx, FailureText parsed, base::Str details_id, FailureChrome* chrome,
                   const FailureColors& colors, f32 rem) {
  El* actions = Div(FailureArena(ctx))->FlexRow()->ItemsCenter()->Shrink(0)->Gap(0.25f * rem);
  if (parsed.expandable) actions->Child(DetailsButton(ctx, details_id, chrome, colors, rem));
  return actions->Child(CopyButton(ctx, chrome, colors, rem));
}

// What both displays start from: the frame's arena, the rem, the colours, the parsed text and
// the chrome kept under name with the heading and the text that Copy copies.
struct FailureDisplay {
  base::Arena* arena = nullptr;
  f32 rem = 16;
  FailureColors colors{};
  FailureText parsed;
  // Null without a window. The buttons are then drawn in their folded, not yet copied state and
  // their listeners do nothing.
  FailureChrome* chrome = nullptr;
  bool open = false;
};

// Runs for each frame that shows a failure. The arena comes first because the parsed text and the
// clipboard text are both built in it. The name keeps the banner's state apart from the overlay's,
// so unfolding one does not unfold the other.
FailureDisplay FailureDisplayStart(Ctx* ctx, const char* name, const char* heading, base::Str text) {
  FailureDisplay d;
  d.arena = FailureArena(ctx);
  d.rem = FailureRem(ctx);
  d.colors = FailureColorsResolve();
  d.parsed = FailureTextParse(d.arena, text);
  // The same failure costs a comparison of texts from one frame to the next. A new failure under
  // the same name replaces the text but leaves the details as folded or unfolded as they were.
  d.chrome = ChromeFor(ctx, base::Str(name), FailureChromeText(d.arena, heading, text));
  d.open = d.chrome && d.chrome->details_open;
  return d;
}

}  // namespace

const char* ViewFailureLabel(u8 failure) { return IsReloadFailure(failure) ? "Reload failed" : "Render failed"; }

const char* ViewFailureHeading(u8 failure) {
  return IsReloadFailure(failure) ? "This application could not be reloaded" : "This view could not be re-rendered";
}

// Differs from ViewFailureHeading for a failed render alone: the overlay stands where no good
// rendering is on screen, so it says "rendered" and not "re-rendered".
const char* ViewFailureOverlayHeading(u8 failure) {
  return IsReloadFailure(failure) ? "This application could not be reloaded" : "This view could not be rendered";
}

// For the banner, which lies over content that still works; the overlay has nothing kept to speak
// of and uses ViewFailureRecovery.
const char* ViewFailureKeptNote(u8 failure) {
  return IsReloadFailure(failure) ? "Still running the code from before this change. Save a fix to reload."
                                  : "Showing the last version that rendered. Save a fix to re-render.";
}

const char* ViewFailureRecovery(u8 failure) {
  return IsReloadFailure(failure) ? "Fix the script and save; it reloads on the next change."
                                  : "Fix the script and save; the view re-renders on the next change.";
}

// Read from the theme at each build of the display and not stored, so a change of theme shows with
// the next frame drawn.
FailureColors FailureColorsResolve() {
  FailureColors c;
  c.background = FailureToken("background", 0xFFFFFF);
  c.surface = FailureToken("surface", 0xFFFFFF);
  c.foreground = FailureToken("foreground", 0x090909);
  c.muted_foreground = FailureToken("muted_foreground", 0x737373);
  c.border = FailureToken("border", 0xE4E4E4);
  c.destructive = FailureToken("destructive", 0xEE4444);
  c.muted = FailureToken("muted", 0xF5F5F5);
  return c;
}

// At a rem of 16 the dot is 6 across. The radius is far beyond half of that, which makes it a
// circle, and the zero shrink keeps a long summary beside it from squeezing it.
El* StatusDot(Ctx* ctx, Rgba color, f32 rem) {
  f32 size = 0.375f * rem;
  return Div(FailureArena(ctx))->W(size)->H(size)->Shrink(0)->Radius(9999)->Bg(BackgroundSolidOf(color));
}

// Folded, the summary is cut to one line; unfolded, it wraps and shows in full. The zero basis and
// minimum width let the line become narrower than its text, without which a long summary would
// push the buttons out of the row and not be cut.
El* SummaryLine(Ctx* ctx, base::Str summary, bool open, const FailureColors& colors, f32 rem) {
  El* text = TextEl(FailureArena(ctx), summary)->Font(0.75f * rem)->LineHeight(1.5f);
  if (open) text->Wrap();
  El* line = Div(FailureArena(ctx))->Grow(1)->Shrink(1)->Basis(0)->MinW(0)->Fg(colors.muted_foreground);
  if (!open) line->Truncate();
  return line->Child(text);
}

El* DetailsButton(Ctx* ctx, base::Str id, FailureChrome* chrome, const FailureColors& colors, f32 rem) {
  bool open = chrome && chrome->details_open;
  // The chrome's address travels as the listener's number and OnFailureToggle turns it back into a
  // pointer; null becomes 0, which the listener ignores. The chrome must still be there when the
  // click comes, which holds while the display is drawn every frame. Unlike the small helpers
  // above, this needs a non-null ctx.
  Listener toggle = ListenerWithArg(ctx->self, ScriptView::OnFailureToggle, reinterpret_cast<u64>(chrome));
  El* button = Button::New(ctx, id, false, toggle, true, nullptr, false);
  button->H(1.625f * rem)
      ->Shrink(0)
      ->FlexRow()
      ->Gap(0.25f * rem)
      ->PadL(0.5f * rem)
      ->PadR(0.375f * rem)
      ->Fg(colors.foreground)
      ->HoverBg(BackgroundSolidOf(colors.muted))
      ->AriaLabel(base::Str(open ? "Hide details" : "Show details"))
      ->AriaExpanded(open);
  button->Child(TextEl(FailureArena(ctx), base::Str("Details"))->Font(0.75f * rem));
  // The chevron is optional: without an icon the button still has its word and its label.
  if (El* icon = IconEl(FailureArena(ctx), open ? IconChevronUp : IconChevronDown, 0.75f * rem)) {
    button->Child(icon->Fg(colors.muted_foreground));
  }
  return button;
}

El* CopyButton(Ctx* ctx, FailureChrome* chrome, const FailureColors& colors, f32 rem) {
  // Set by OnFailureCopy and not reset by a new failure text, so the check mark stays until the
  // chrome itself goes.
  bool copied = chrome && chrome->copied;
  Listener copy = ListenerWithArg(ctx->self, ScriptView::OnFailureCopy, reinterpret_cast<u64>(chrome));
  El* button = Button::New(ctx, base::Str("shell-failure-copy"), false, copy, true, nullptr, false);
  button->W(1.625f * rem)
      ->H(1.625f * rem)
      ->Shrink(0)
      ->HoverBg(BackgroundSolidOf(colors.muted))
      ->AriaLabel(base::Str("Copy error"));
  if (El* icon = IconEl(FailureArena(ctx), copied ? IconCheck : IconCopy, 0.875f * rem)) {
    button->Child(icon->Fg(copied ? colors.muted_foreground : colors.foreground));
  }
  return button;
}

El* DetailWell(Ctx* ctx, base::Str name, base::Str details, const FailureColors& colors, f32 rem) {
  // The well needs a number for its click and scroll identity and takes it from its name, so the
  // same name gives the same number in every frame. The mask keeps 30 bits, so the cast to int
  // cannot turn negative.
  u32 click = base::Fnv1a32(base::kFnv32Offset, name.s, (size_t)(name.len > 0 ? name.len : 0)) & 0x3fffffffu;
  // Keeps zero out: a masked hash of 0 becomes 1, and the ids run from 1 to 0x3fffffff.
  if (click < 2) click = 1;
  El* text = TextEl(FailureArena(ctx), details)->Wrap()->Selectable();
  return Div(FailureArena(ctx))
      ->Click((int)click)
      ->MaxH(16 * rem)
      ->ScrollY(0)
      ->ScrollId((int)click)
      ->PadX(0.75f * rem)
      ->PadY(0.5f * rem)
      ->Bg(BackgroundSolidOf(colors.background))
      ->Border(1, colors.border)
      ->FontFamily(base::Str(base::PlatMonoFontName()))
      ->Font(0.6875f * rem)
      ->LineHeight(1.6f)
      ->Fg(colors.muted_foreground)
      ->Child(text);
}

// Placed absolutely along the top edge, so it covers part of the view below it and does not move
// that content when it comes or goes.
El* ShellErrorBanner(Ctx* ctx, u8 failure, base::Str text) {
  FailureDisplay d = FailureDisplayStart(ctx, "shell-banner", ViewFailureHeading(failure), text);
  base::Arena* arena = d.arena;
  f32 rem = d.rem;

  const BoxShadow shadows[2] = {{0, 1, 3, 0, RgbaHex(0, 0x1A), 0}, {0, 1, 2, -1, RgbaHex(0, 0x1A), 0}};
  El* banner = Div(arena)
                   ->FlexCol()
                   ->Absolute()
                   ->Top(0)
                   ->Left(0)
                   ->Right(0)
                   ->Bg(BackgroundSolidOf(d.colors.surface))
                   ->BorderB(1, d.colors.border)
                   ->Shadows(shadows, 2);
  // The label and the actions do not shrink, so on a narrow window the summary between them is
  // what gives way.
  El* label = Div(arena)
                  ->FlexRow()
                  ->ItemsCenter()
                  ->Shrink(0)
                  ->Gap(0.5f * rem)
                  ->Fg(d.colors.foreground)
                  ->Child(StatusDot(ctx, d.colors.destructive, rem))
                  ->Child(TextEl(arena, base::Str(ViewFailureLabel(failure))));
  El* row = Div(arena)
                ->FlexRow()
                ->ItemsCenter()
                ->Gap(0.75f * rem)
                ->PadL(rem)
                ->PadR(0.5f * rem)
                ->PadY(0.375f * rem)
                ->Font(0.75f * rem)
                ->LineHeight(1.5f)
                ->Child(label)
                ->Child(SummaryLine(ctx, d.parsed.summary, d.open, d.colors, rem))
                ->Child(FailureActions(ctx, d.parsed, base::Str("shell-banner-details"), d.chrome, d.colors, rem));
  banner->Child(row);
  if (d.open) {
    El* more = Div(arena)->FlexCol()->Gap(0.5f * rem)->PadX(rem)->PadT(0.25f * rem)->PadB(0.75f * rem);
    // The details may be empty although the display is open, since the open flag outlives a change
    // of text; the test avoids drawing an empty well. The note below it is shown either way.
    if (d.parsed.details.len > 0) {
      more->Child(DetailWell(ctx, base::Str("shell-banner-detail"), d.parsed.details, d.colors, rem));
    }
    more->Child(FailureLine(ctx, ViewFailureKeptNote(failure), d.colors.muted_foreground, rem));
    banner->Child(more);
  }
  return banner;
}

El* ShellErrorOverlay(Ctx* ctx, u8 failure, base::Str text) {
  FailureDisplay d = FailureDisplayStart(ctx, "shell-failure", ViewFailureOverlayHeading(failure), text);
  base::Arena* arena = d.arena;
  f32 rem = d.rem;

  El* heading = Div(arena)
                    ->FlexRow()
                    ->ItemsCenter()
                    ->Gap(0.5f * rem)
                    ->Font(0.875f * rem)
                    ->LineHeight(1.4f)
                    ->Fg(d.colors.foreground)
                    ->Child(StatusDot(ctx, d.colors.destructive, rem))
                    ->Child(TextEl(arena, base::Str(ViewFailureOverlayHeading(failure))));
  El* top = Div(arena)
                ->FlexCol()
                ->Gap(0.375f * rem)
                ->PadX(1.25f * rem)
                ->PadT(rem)
                ->PadB(0.75f * rem)
                ->Child(heading)
                ->Child(SummaryLine(ctx, d.parsed.summary, d.open, d.colors, rem));
  // Here the padding goes with the well, so an open overlay without details looks like a folded
  // one, apart from a summary that wraps.
  if (d.open && d.parsed.details.len > 0) {
    top->Child(Div(arena)
                   ->PadT(0.25f * rem)
                   ->Child(DetailWell(ctx, base::Str("shell-failure-detail"), d.parsed.details, d.colors, rem)));
  }
  // Takes all the width the buttons leave, which pushes them to the right edge; the sentence wraps
  // when the card is narrow.
  El* recovery = Div(arena)->Grow(1)->Shrink(1)->Basis(0)->MinW(0)->Child(
      FailureLine(ctx, ViewFailureRecovery(failure), d.colors.muted_foreground, rem));
  El* footer = Div(arena)
                   ->FlexRow()
                   ->ItemsCenter()
                   ->Gap(rem)
                   ->PadL(1.25f * rem)
                   ->PadR(0.75f * rem)
                   ->PadY(0.5f * rem)
                   ->BorderT(1, d.colors.border)
                   ->Child(recovery)
                   ->Child(FailureActions(ctx, d.parsed, base::Str("shell-failure-details"), d.chrome, d.colors, rem));
  // As wide as the room allows up to 42 rem, which is 672 at a rem of 16.
  El* card = Div(arena)
                 ->FlexCol()
                 ->WFrac(1)
                 ->MaxW(42 * rem)
                 ->Bg(BackgroundSolidOf(d.colors.surface))
                 ->Border(1, d.colors.border)
                 ->Child(top)
                 ->Child(footer);
  // Fills the whole view with the background colour and centres the card in it; the padding of 2
  // rem keeps the card off the edges of a small window.
  return Div(arena)
      ->Flex()
      ->SizeFull()
      ->Grow(1)
      ->ItemsCenter()
      ->JustifyCenter()
      ->Bg(BackgroundSolidOf(d.colors.background))
      ->Pad(2 * rem)
      ->Child(card);
}

}  // namespace vorn
