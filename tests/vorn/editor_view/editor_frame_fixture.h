// A code editor in a headless 640 x 400 window (DejaVu Sans Mono 12, the scale chosen per test),
// with helpers that find built elements and read painted pixels. Shared by the gutter and underlay
// tests.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "build_view.h"
#include "headless_frame.h"
#include "test_str.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/editor_underlay.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

// A frame drawn into an image of device pixels (width and height in points times the scale).
struct EditorPixels {
  cairo_surface_t* surface = nullptr;
  int scale = 1;
  EditorPixels(Window* w, int width, int height, int s) : scale(s) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * s, height * s);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, s, s);  // as the desktop backend hands its context over: in points
    WindowDrawFrame(w, cr, width * s, height * s, f32(width), f32(height));
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  ~EditorPixels() { cairo_surface_destroy(surface); }
  EditorPixels(const EditorPixels&) = delete;
  EditorPixels& operator=(const EditorPixels&) = delete;
  // A device pixel as red, green, blue.
  Rgba Px(int x, int y) const {
    const u8* p = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
    return Rgba{p[2], p[1], p[0], 255};
  }
  bool Png(const char* name) const;
};

inline bool EditorPixels::Png(const char* name) const {
  return cairo_surface_write_to_png(surface, ArtefactPath("editor_frames", name).c_str()) == CAIRO_STATUS_SUCCESS;
}

inline bool EditorNear(Rgba a, Rgba b, int tolerance = 24) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class EditorFrame : public ::testing::Test {
 protected:
  void Open(int scale = 1, int height = 400) {
    app = TestAppNew();
    view = EntityNew<BuildView>(app);
    style.font_family = FontFamilyIntern(base::Str("DejaVu Sans Mono"));
    style.mono = 1;
    style.font_size = 12;
    s.mode = InputCodeEditor;
    s.layoutMode.kind = LayoutModeCodeEditor;
    EntityGet(app, view)->build = [this, height](Ctx* c) {
      root = Editor::New(c, &s, style);
      root->MarginT(-InputLayoutScrollY(&s));
      El* host = Div(c->arena)->W(hostW)->H(f32(height))->ClipX()->ClipY();
      host->BindInputText(&s)->Child(root);
      return Div(c->arena)->W(640)->H(f32(height))->Child(host);
    };
    w = TestWindowOpen(app, view.id, 640, f32(height), f32(scale));
  }
  void TearDown() override {
    if (s.focused) InputBlur(&s, app, w);
    if (app) TestAppFree(app);
  }
  void Text(const std::string& t) { InputSetValue(&s, S(t)); }
  void Focus() {
    s.focusId = FocusHandleNew(app);
    WindowSetFocusId(w, s.focusId);
    InputFocus(&s, app, w);
  }
  void Draw() {
    AppInvalidate(w);
    TestDraw(w);
  }
  const InputLastPaint* Painted() const { return InputLastPaintCurrent(&s, w); }
  const EditorUnderlay* Underlay() const { return Painted() ? Painted()->underlay : nullptr; }
  // The painted row that starts line `line`.
  const El* RowOf(int line) const {
    const InputLastPaint* lp = Painted();
    int start = InputLineStartOffset(const_cast<InputState*>(&s), line);
    for (int i = 0; lp && i < lp->rows.row_count; i++)
      if (lp->rows.rows[i].row_start == start && lp->rows.rows[i].first_of_line) return lp->rows.rows[i].el;
    return nullptr;
  }
  // The first element under the root whose id is the text.
  const El* FindId(const std::string& id) const { return FindIn(root, id); }
  static const El* FindIn(const El* el, const std::string& id) {
    if (!el) return nullptr;
    if (el->id.len == int(id.size()) && std::string(el->id.s, el->id.len) == id) return el;
    for (const El* c = el->firstChild; c; c = c->next)
      if (const El* f = FindIn(c, id)) return f;
    return nullptr;
  }
  f32 Lh() const { return s.lineHeight; }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<BuildView> view;
  InputState s;
  InputEditorStyle style;
  El* root = nullptr;
  f32 hostW = 640;
};

// n lines of "int value_<i> = <i * 7>;".
inline std::string EditorLines(int n) {
  std::string t;
  for (int i = 0; i < n; i++) t += "int value_" + std::to_string(i) + " = " + std::to_string(i * 7) + ";\n";
  t.pop_back();
  return t;
}

}  // namespace vorn
