#pragma once
// How a script view shows a failure: a banner pinned over its last good rendering when a
// re-render or reload failed, or an overlay card in place of the view when nothing rendered. Both
// show the failure's first line, unfold the rest under Details and copy the whole failure; the
// colours come from the theme's tokens with fixed fallbacks, the sizes from the window's rem.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

struct Ctx;
struct El;
struct FailureChrome;

// What failed: a render (a build or instantiation), or a development reload. Any value other
// than ViewFailureReload counts as a render.
enum ViewFailure : u8 { ViewFailureRender = 0, ViewFailureReload = 1 };

const char* ViewFailureLabel(u8 failure);
const char* ViewFailureHeading(u8 failure);
const char* ViewFailureOverlayHeading(u8 failure);
const char* ViewFailureKeptNote(u8 failure);
const char* ViewFailureRecovery(u8 failure);

struct FailureColors {
  Rgba background, surface, foreground, muted_foreground, border, destructive, muted;
};

// The theme's colour tokens of the innermost call scope, each with its fallback when the token
// cannot be read.
FailureColors FailureColorsResolve();

// The building blocks; rem is the window's rem size (16 without a window).
El* StatusDot(Ctx* ctx, Rgba color, f32 rem);
El* SummaryLine(Ctx* ctx, base::Str summary, bool open, const FailureColors& colors, f32 rem);
El* DetailsButton(Ctx* ctx, base::Str id, FailureChrome* chrome, const FailureColors& colors, f32 rem);
El* CopyButton(Ctx* ctx, FailureChrome* chrome, const FailureColors& colors, f32 rem);
El* DetailWell(Ctx* ctx, base::Str name, base::Str details, const FailureColors& colors, f32 rem);

El* ShellErrorBanner(Ctx* ctx, u8 failure, base::Str text);
El* ShellErrorOverlay(Ctx* ctx, u8 failure, base::Str text);

}  // namespace vorn
