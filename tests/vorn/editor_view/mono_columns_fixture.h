#pragma once
// Tests that wrap and map text by character columns measure DejaVu Sans Mono at 14 pt through a
// paint context of their own: digit is the width of one column.
#include <gtest/gtest.h>

#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_measure.h"

namespace vorn {

class MonoColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.paintApp = PaintAppNew();
    bits = u16((FontFamilyIntern(base::Str("DejaVu Sans Mono")) << kTextFamilyShift) | 4);
    f32 w = 0;
    TextMeasureAdvance(&pc, base::Str("0"), 14, bits, &w);
    digit = w;
    ASSERT_GT(digit, 0);
  }
  void TearDown() override {
    TextMeasClear(&pc);
    PaintAppFree(pc.paintApp);
  }
  PaintCtx pc;
  u16 bits = 0;
  f32 digit = 0;
};

}  // namespace vorn
