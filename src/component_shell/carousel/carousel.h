#pragma once
// The carousel binding family: the kit's snapping, optionally looping carousel composed from
// seven parts bound to one retained CarouselState. One payload type with a kind byte serves every
// part and one materialize function dispatches on it; parents accept only their registered part
// names as children; the user's selection changes reach the script through a window-keyed relay
// entity subscribed once to the state, whose callback each render replaces.
//
//   CarouselState(...) ── StateBuild ── holder (App, CarouselState entity) ── store
//   Carousel(id, state) ── ops ── materialize ── state ── item count / selection ── ChangeHost ── parts
//   CarouselEvent ── ChangeHost::OnChange ── on_change callback (the latest render's)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/carousel_state.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn {
struct ShellRuntime;
}  // namespace vorn

namespace vorn::component_shell {

// CarouselState, then Carousel, CarouselContent, CarouselItem, CarouselPrevious, CarouselNext,
// CarouselPagination and CarouselPaginationItem.
bool RegisterCarousel(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace carousel {

constexpr const char* kStateKind = "CarouselState";

struct Payload {
  enum Kind : u8 {
    Carousel = 0,
    CarouselContent = 1,
    CarouselItem = 2,
    CarouselPrevious = 3,
    CarouselNext = 4,
    CarouselPagination = 5,
    CarouselPaginationItem = 6,
  };
  u8 kind = Carousel;
  base::Str id;                    // Carousel, CarouselItem, CarouselPaginationItem
  i32 index = 0;                   // CarouselItem, CarouselPaginationItem
  shell::ComponentArgument state;  // every part but CarouselPagination
};

struct Op {
  enum Kind : u8 { AccessibilityLabel = 0, FocusRing = 1, Size = 2, SelectedIndex = 3, ItemCount = 4, OnChange = 5 };
  u8 kind = AccessibilityLabel;
  base::Str text;
  bool flag = false;
  u8 size = 3;
  i32 value = 0;
  shell::ComponentArgument callback;
};

// The retained state object: the kit state entity, dropped with the holder while it is live.
struct StateHolder {
  App* app = nullptr;
  Entity<component::CarouselState> entity{kNoEntity};

  StateHolder() = default;
  StateHolder(const StateHolder&) = delete;
  StateHolder& operator=(const StateHolder&) = delete;
  ~StateHolder();
};

// The window-keyed relay of one carousel and state entity.
struct ChangeHost {
  ShellRuntime* runtime = nullptr;
  shell::ComponentCallback callback;
  bool subscribed = false;

  // Nothing without a callback; else the callback with the new index, a failure logged.
  static void OnChange(ChangeHost* host, Ctx* ctx, const component::CarouselEvent* event);
};

extern const shell::StateDescriptor kState;

}  // namespace carousel

}  // namespace vorn::component_shell
