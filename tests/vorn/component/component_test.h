// Shared set-up for the component tests: a test app with its theme state, and the windowless
// app, arena and context of AppCtxTest with the theme added (both clear the key map after each
// test); small finders over element trees and pixel reads of headless frames. Names carry a
// "Component" prefix so the folder's unity build keeps them apart from each file's own helpers.

#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app_ctx_test.h"
#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/keymap.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

// A test app with its theme state. Subclasses that add their own tear-down call this one last.
class ComponentAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ThemeStateOf(app);
  }
  void TearDown() override {
    KeymapClear();
    TestAppFree(app);
  }

  App* app = nullptr;
};

// The windowless app, arena and build context of AppCtxTest with the theme state added, the
// theme in force when the test began, and the key map cleared after each test. A window joins
// the context through ComponentUseWindow.
class ComponentBuildTest : public AppCtxTest {
 protected:
  void SetUp() override {
    AppCtxTest::SetUp();
    ThemeStateOf(app);
    t = ThemeNow(app);
  }
  void TearDown() override {
    KeymapClear();
    AppCtxTest::TearDown();
  }
  void ComponentUseWindow(Window* window) { ctx.window = window; }
  Rgba Token(const char* key) const { return ThemeTokenByKey(*t, key).color; }

  const Theme* t = nullptr;
};

inline bool ComponentIdIs(const El* el, const char* id) {
  return el->id.s && size_t(el->id.len) == std::strlen(id) && std::memcmp(el->id.s, id, size_t(el->id.len)) == 0;
}

// The first element in tree order whose id is id; nullptr when none is, or past a depth no real
// tree reaches (a cycle must not hang the test).
inline El* ComponentFindId(El* el, const char* id, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  if (ComponentIdIs(el, id)) return el;
  for (El* c = el->firstChild; c; c = c->next) {
    if (El* found = ComponentFindId(c, id, depth + 1)) return found;
  }
  return nullptr;
}

// The number of direct children; 0 for nullptr.
inline int ComponentChildCount(const El* el) {
  int n = 0;
  for (const El* c = el ? el->firstChild : nullptr; c; c = c->next) n++;
  return n;
}

// The text of the first direct child that holds text, or "" when none does.
inline std::string ComponentFirstChildText(const El* el) {
  for (const El* c = el ? el->firstChild : nullptr; c; c = c->next) {
    if (c->text.len > 0) return std::string(c->text.s, size_t(c->text.len));
  }
  return std::string();
}

// The painted colour at a pixel of a headless frame (stored blue, green, red, alpha).
inline Rgba ComponentPixel(const HeadlessFrame& f, int x, int y) {
  const u8* p = f.At(x, y);
  return Rgba{p[2], p[1], p[0], p[3]};
}
inline Rgba ComponentPixel(const HeadlessFrame& f, float x, float y) { return ComponentPixel(f, int(x), int(y)); }

// Whether two colours are within tolerance of each other in red, green and blue.
inline bool ComponentNear(Rgba a, Rgba b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A colour drawn over another, as a frame composes it (the alpha of the top colour).
inline Rgba ComponentOver(Rgba top, Rgba under) {
  auto mix = [&](u8 a, u8 b) { return u8((int(a) * top.a + int(b) * (255 - top.a) + 127) / 255); };
  return Rgba{mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

// A colour as "#RRGGBB", for failure messages.
inline std::string ComponentHex(Rgba c) {
  char s[16];
  std::snprintf(s, sizeof s, "#%02X%02X%02X", c.r, c.g, c.b);
  return s;
}

// The pixels of the box within tolerance of the colour.
inline int ComponentCountNear(const HeadlessFrame& f, Bounds b, Rgba color, int tolerance) {
  int n = 0;
  for (int y = int(b.y); y < int(b.y + b.h); y++) {
    for (int x = int(b.x); x < int(b.x + b.w); x++) n += ComponentNear(ComponentPixel(f, x, y), color, tolerance);
  }
  return n;
}

}  // namespace vorn::component
