// The draw-op builder writes exactly the bytes of each record, and the view-box query reads the
// natural size of a stream.

#include "vorn/image/draw_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "draw_ops_text.h"

namespace vorn {
namespace {

using testing_ops::OpsText;

std::string Text(const DrawOpsBuilder& b) { return OpsText(b.Data(), b.Len()); }

TEST(DrawOpsBuilder, EachMethodAppendsItsRecord) {
  DrawOpsBuilder b;
  b.ViewBox(0, 0, 16, 8);
  EXPECT_GE(b.bytes.cap, 512);  // a typical icon fits without growing
  b.StrokeWidth(1.5f);
  b.Color(Rgba{255, 0, 0, 128});
  b.ColorReset();
  b.Line(1, 2, 3, 4);
  b.MoveTo(5, 6);
  b.LineTo(7, 8);
  b.CubicTo(1, 2, 3, 4, 5, 6);
  b.ClosePath();
  b.Op(DrawOpFill);
  b.Op(DrawOpFillRoundRect);
  b.F2(1, 2);
  b.F2(3, 4);
  b.F32(0.5f);
  b.End();
  EXPECT_EQ(Text(b),
            "ViewBox 0 0 16 8|StrokeWidth 1.5|Color FF000080|ColorReset|Line 1 2 3 4|MoveTo 5 6|LineTo 7 8|"
            "CubicTo 1 2 3 4 5 6|ClosePath|Fill|FillRoundRect 1 2 3 4 0.5|End");
  // Opcode 18 + 1 + 4 + ... : the sizes of the record table, nothing between records.
  EXPECT_EQ(b.Len(), 18 + 6 + 6 + 2 + 18 + 10 + 10 + 26 + 2 + 2 + 22 + 2);
  // Colours are 0xRRGGBBAA read little-endian: the stream bytes run alpha, blue, green, red.
  EXPECT_EQ(b.Data()[26], 0x80);
  EXPECT_EQ(b.Data()[29], 0xFF);
}

TEST(DrawOpsBuilder, TextRecordCarriesItsBytesAndSkipsEmptyText) {
  DrawOpsBuilder b;
  b.Text(1, 2, 12, 0, DrawTextMiddle | DrawTextBold, base::Str());
  b.Text(1, 2, 12, 0, 0, base::Str(""));
  EXPECT_EQ(b.Len(), 0);
  b.Text(1, 2, 12, 30, DrawTextMiddle | DrawTextBold, base::Str("héllo"));
  EXPECT_EQ(b.Len(), 24 + 6);
  EXPECT_EQ(Text(b), "Text 1 2 12 30 flags=5 \"héllo\"");
}

TEST(DrawOpsBuilder, LongTextIsCutBeforeACharacter) {
  // 70,000 bytes of three-byte characters: 65535 is a multiple of 3, so cut one byte later to
  // make the limit fall inside a character.
  std::string text = "x";
  while (text.size() < 70000) text += "\xE2\x82\xAC";  // U+20AC, three bytes
  DrawOpsBuilder b;
  b.Text(0, 0, 10, 0, 0, base::Str(text.data(), int(text.size())));
  int n = b.Data()[22] | b.Data()[23] << 8;
  EXPECT_LE(n, 65535);
  EXPECT_GT(n, 65535 - 3);
  EXPECT_EQ(b.Len(), 24 + n);
  EXPECT_FALSE(base::Utf8IsCont(text[size_t(n)]));  // the byte at the cut starts a character
  EXPECT_EQ((n - 1) % 3, 0);
}

TEST(DrawOpsViewBox, ReportsTheNaturalSize) {
  base::SizeF size;
  EXPECT_FALSE(DrawOpsViewBox(nullptr, 10, &size));
  u8 end[2] = {0, 0};
  EXPECT_FALSE(DrawOpsViewBox(end, 1, &size));
  EXPECT_FALSE(DrawOpsViewBox(end, 2, nullptr));
  ASSERT_TRUE(DrawOpsViewBox(end, 2, &size));  // no view box record: 24 by 24
  EXPECT_EQ(size.w, 24);
  EXPECT_EQ(size.h, 24);

  DrawOpsBuilder b;
  b.ViewBox(5, 5, 0, 40);
  ASSERT_TRUE(DrawOpsViewBox(b.Data(), b.Len(), &size));
  EXPECT_EQ(size.w, 24);  // not above 0
  EXPECT_EQ(size.h, 40);
  size = base::SizeF{1, 1};
  EXPECT_FALSE(DrawOpsViewBox(b.Data(), 17, &size));  // the record is cut short
  EXPECT_EQ(size.w, 24);
}

}  // namespace
}  // namespace vorn
