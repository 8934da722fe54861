#pragma once
// A paint context with paint resources, an arena for elements and the pinned test font (DejaVu
// Sans, regular weight), plus an independent Pango measurement of texts for expected widths.

#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <string>

#include "pango_reference.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/text_measure.h"

namespace vorn {

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena = base::ArenaNew();
    pc.paintApp = PaintAppNew();
    dejavu = FontFamilyIntern(base::Str("DejaVu Sans"));
  }
  void TearDown() override {
    LayoutCacheFree(cache);
    LayoutScratchFree();
    TextMeasClear(&pc);
    PaintAppFree(pc.paintApp);
    base::ArenaDelete(arena);
  }

  // A text element in the pinned font, regular weight, one line as tall as the font size.
  El* Text(const std::string& s, float size = 20) {
    auto* copy = static_cast<char*>(base::Alloc(arena, int(s.size()) + 1));
    memcpy(copy, s.data(), s.size() + 1);
    return TextEl(arena, base::Str(copy, int(s.size())))->Font(size)->Weight(400)->FontFamilyId(dejavu)->LineHeight(1);
  }

  // How many sizes the text's node measured in the last pass (a question asked again in the
  // pass measures; one answered from the log does not).
  int MeasuredInPass(const El* el) const {
    auto* rec = cache ? static_cast<const LayoutNodeCtx*>(cache->tree.GetNodeContext(el->layoutNode)) : nullptr;
    return rec ? rec->measured.count : -1;
  }

  // Runs one pass of the test cache over the tree at 16 points inherited size.
  void Pass(El* root, float w = 0, float h = 0) {
    if (!cache) cache = LayoutCacheNew();
    LayoutElIn(cache, &pc, root, 0, 0, w, h, false, 16, RgbaBlack());
  }

 public:
  // The logical width of a text in DejaVu Sans at `size` points, measured by Pango directly with
  // unhinted metrics.
  static float PangoWidth(const std::string& s, float size = 20) { return PangoReferenceWidth(s, "DejaVu Sans", size); }

 protected:
  static std::string Of(base::Str s) { return std::string(s.s ? s.s : "", size_t(s.len > 0 ? s.len : 0)); }

  base::Arena* arena = nullptr;
  PaintCtx pc;
  u8 dejavu = 0;
  LayoutCache* cache = nullptr;
};

}  // namespace vorn
