#pragma once
// A view entity for tests whose element tree is whatever the test sets: `build` is called on
// every render, and an empty div stands in while none is set.

#include <functional>

#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct BuildView {
  std::function<El*(Ctx*)> build;
  static El* Render(BuildView* v, Ctx* ctx) { return v->build ? v->build(ctx) : Div(ctx->arena); }
};

}  // namespace vorn
