#pragma once
// The rating: a row of stars; hovering lights the stars up to the pointer, clicking sets the
// rating. The value shown is kept per window under the rating's id, so a click shows at once,
// before the caller has answered; a new value from the caller replaces it.
//
//   Rating::IntoEl ── RatingState (per window and id) ── shown value (the caller's new value wins)
//     ── stars: star-fill up to the value, lit up to the hovered star ── handlers bound to the state
//   RatingState::OnStarClick ── new value ── notify ── the rating's click listener (new value)

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// A window-keyed entity: handlers reach it through the entity only, so a rating no longer
// rendered is never touched by a late event.
struct RatingState {
  int lastGiven = 0;  // the value the builder gave last
  int shown = 0;
  int hovered = 0;  // the star under the pointer, 0 for none
  Listener onClick{};

  // Bound to each star with the star's number (1 to the maximum) as the argument.
  static void OnStarHover(RatingState* s, Ctx* ctx, const HoverEvent* e, u64 star);
  static void OnStarClick(RatingState* s, Ctx* ctx, const ClickEvent* e, u64 star);
};

// Without a frame arena the builder is on the heap and freed by IntoEl.
struct Rating {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  int value = 0;
  int max = 5;
  bool disabled = false;
  Rgba colour{0, 0, 0, 255};
  bool colourSet = false;  // otherwise the theme's base.yellow
  UiSize size = UiSize::Medium();
  Listener onClick{};

  static Rating* New(Ctx* ctx, base::Str id);
  // Kept at most the maximum.
  Rating* Value(int v);
  // Also lowers the value to it.
  Rating* Max(int m);
  Rating* Disabled(bool on);
  Rating* Color(Rgba c);
  Rating* WithSize(UiSize s);
  // Called with the new value as its argument (unless it binds one of its own).
  Rating* OnClick(Listener l);
  El* IntoEl();
};

}  // namespace vorn::component
