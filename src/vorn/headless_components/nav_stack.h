#pragma once
// A navigation stack: one page at a time out of a stack of page entities, with back and forward
// history and an animated transition between the outgoing and the incoming page. The state is an
// entity that emits a NavStackEvent on every change; the builder renders the top page, or both
// pages while a transition runs, through an optional item function that decides how each looks.
//
//   NavStackPush / Pop / PopToRoot / Forward / Replace / Clear ── event, notify
//   NavStack::IntoEl ── presences of the leaving and the top page ── NavBuildPage (item function)

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;

enum NavOperation : u8 { NavPush = 0, NavPop = 1, NavReplace = 2 };
// 1 means no animation; any other value animates.
enum NavMotion : u8 { NavAnimate = 0, NavNoMotion = 1 };
enum NavStackEvent : u8 {
  NavEventPush = 0,
  NavEventPop = 1,
  NavEventForward = 2,
  NavEventReplace = 3,
  NavEventClear = 4
};

struct NavStackState {
  base::Vec<EntityId> pages;    // root first
  base::Vec<EntityId> forward;  // popped pages, most recent last
  int max_depth = 1000;         // 0: pushes add nothing
  EntityId from = kNoEntity;    // the page leaving in the current transition
  int from_index = 0;
  u8 operation = NavPush;  // a NavOperation
  u8 motion = NavAnimate;  // a NavMotion
  bool transitioning = false;
  EntityId self = kNoEntity;
};

// What the item function gets for each page it draws.
struct NavPage {
  EntityId page;
  int index = 0;
  u8 phase = 1;  // a PresencePhase: entering, present or exiting
  u8 operation = NavPush;
  bool transitioning = false;
  float progress = 1;     // 0 ... 1
  El* element = nullptr;  // the page's default element
};

using NavItemFn = El* (*)(void* data, Ctx* ctx, const NavPage* page);

// The new state's entity (its own id kept in `self`); invalid without an application.
EntityId NavStackStateNew(App* app);
void NavStackPush(NavStackState* s, Ctx* ctx, EntityId page, u8 motion);
// The popped page; invalid with fewer than two pages.
EntityId NavStackPop(NavStackState* s, Ctx* ctx, u8 motion);
// The popped pages in stack order (above the root to the old top); empty with one page or none.
// The caller frees the vector.
base::Vec<EntityId> NavStackPopToRoot(NavStackState* s, Ctx* ctx, u8 motion);
// The page brought back; invalid without history or with max_depth 0.
EntityId NavStackForward(NavStackState* s, Ctx* ctx, u8 motion);
// The replaced page; on an empty stack a push and an invalid id.
EntityId NavStackReplace(NavStackState* s, Ctx* ctx, EntityId page, u8 motion);
void NavStackClear(NavStackState* s, Ctx* ctx);

struct NavStack {
  Ctx* ctx = nullptr;
  EntityId state = kNoEntity;
  motion::Transition transition;  // zero duration, ease-out cubic, unless given
  bool transition_given = false;
  NavItemFn item = nullptr;
  void* item_data = nullptr;

  // Null without a context or its arena.
  static NavStack* New(Ctx* ctx, EntityId state);
  NavStack* Transition(const motion::Transition& t);
  NavStack* Item(NavItemFn fn, void* data);
  El* IntoEl();
};

// One page's element: a full-size wrapper with the page's render, or the item function's result.
El* NavBuildPage(NavStack* stack, EntityId page, int index, u8 phase, bool transitioning, u8 operation, float progress);

}  // namespace vorn
