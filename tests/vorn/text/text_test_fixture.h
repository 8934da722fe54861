#pragma once
// A paint context with paint resources and the text style word of the pinned test font
// (DejaVu Sans, so measurements repeat), plus an independent Pango measurement of a text.

#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <string>

#include "pango_reference.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/text_layout.h"

namespace vorn {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.paintApp = PaintAppNew();
    // Regular weight: the default weight turns semibold from 18 points up.
    dejavu = u16((FontFamilyIntern(base::Str("DejaVu Sans")) << kTextFamilyShift) | 4);
  }
  void TearDown() override { PaintAppFree(ctx.paintApp); }

  // Shaped uncached with the pinned font at 20 points, left aligned.
  TextLayout* Shape(const std::string& s, f32 wrapWidth = 0, bool wrap = false, TextAlign align = kTextAlignLeft) {
    return TextLayoutNew(&ctx, base::Str(s.data(), int(s.size())), 20, wrapWidth, wrap, dejavu, 1, nullptr, align);
  }

  // The logical width of a text in DejaVu Sans at 20 points, measured by Pango directly with
  // unhinted metrics: the reference for widths.
  static f32 PangoWidth(const std::string& s, const char* family = "DejaVu Sans") {
    return PangoReferenceWidth(s, family, 20);
  }

  static base::Str S(const std::string& s) { return base::Str(s.data(), int(s.size())); }

  PaintCtx ctx;
  u16 dejavu = 0;
};

}  // namespace vorn
