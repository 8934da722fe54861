// SVG documents converted into draw-op streams, compared as whole record sequences.

#include "vorn/image/svg_subset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_ops_text.h"

namespace vorn {
namespace {

using testing_ops::F32At;

// Runs one conversion into a fresh builder and returns the stream as text. The verdict goes out
// through ok only when the caller passes a pointer. The text is read from the builder even after a
// failed conversion, so any records left behind by a rejected document would show up in the
// result.
std::string Ops(const std::string& svg, bool* ok = nullptr) {
  DrawOpsBuilder b;
  bool converted = SvgToDrawOps(base::Str(svg.data(), int(svg.size())), &b);
  if (ok) *ok = converted;
  return testing_ops::OpsText(b.Data(), b.Len());
}

// The start of the expected stream for documents that give no view box or size of their own. In
// bytes it is 24 long, 18 for the view box record and 6 for the stroke width, which is where the
// offsets in the tests below come from.
const char* kHead = "ViewBox 0 0 24 24|StrokeWidth 2|";

struct Case {
  const char* name;
  std::string svg;
  // Expected records joined by bars. An empty string means the conversion must return false and
  // write nothing at all.
  std::string ops;
};

TEST(SvgToDrawOps, RecordSequences) {
  // Expected numbers can be worked by hand. For Q3 6 6 0 from the origin, each cubic control point
  // lies two thirds of the way from an end point to (3, 6), giving (2, 4) and (4, 4). T then
  // mirrors the control point to (9, -6), giving (8, -4) and (10, -4). The circle's 14.7614 is 12
  // + 5 * 0.55228. The two overflow cases differ: 1e39 does not fit a float and ends that path,
  // while 3e38 scaled by 10 drops the whole shape and the next one is still drawn.
  const std::vector<Case> cases = {
      {"stroke default from the svg element",
       R"svg(<svg viewBox="0 0 16 16" fill="none" stroke="currentColor"><path d="M2 2L14 14"/></svg>)svg",
       "ViewBox 0 0 16 16|StrokeWidth 2|MoveTo 2 2|LineTo 14 14|Stroke|End"},
      {"own fill colour, then the default stroke",
       R"svg(<svg viewBox="0 0 16 16" fill="none" stroke="currentColor"><path fill="#f00" d="M2 2L14 14"/></svg>)svg",
       "ViewBox 0 0 16 16|StrokeWidth 2|Color FF0000FF|MoveTo 2 2|LineTo 14 14|Fill|ColorReset|"
       "MoveTo 2 2|LineTo 14 14|Stroke|End"},
      {"no paint at all", R"svg(<svg fill="none"><path d="M2 2L14 14"/></svg>)svg",
       std::string(kHead) + "MoveTo 2 2|LineTo 14 14|End"},
      {"circle as a rounded square", R"svg(<svg><circle cx="12" cy="12" r="5"/></svg>)svg",
       std::string(kHead) +
           "MoveTo 12 7|LineTo 12 7|CubicTo 14.7614 7 17 9.23858 17 12|LineTo 17 12|"
           "CubicTo 17 14.7614 14.7614 17 12 17|LineTo 12 17|CubicTo 9.23858 17 7 14.7614 7 12|LineTo 7 12|"
           "CubicTo 7 9.23858 9.23858 7 12 7|ClosePath|Fill|End"},
      {"numbers after a move are lines", R"svg(<svg stroke="#000" fill="none"><path d="M10 10 20 20 30 10"/></svg>)svg",
       std::string(kHead) + "MoveTo 10 10|LineTo 20 20|LineTo 30 10|Stroke|End"},
      {"relative move then relative lines", R"svg(<svg fill="none" stroke="x"><path d="m10 10 5 5"/></svg>)svg",
       std::string(kHead) + "MoveTo 10 10|LineTo 15 15|Stroke|End"},
      {"half circle arc of two cubics", R"svg(<svg><path d="M10 10 A5 5 0 1 1 20 10"/></svg>)svg",
       std::string(kHead) +
           "MoveTo 10 10|CubicTo 10 7.25708 12.2571 5 15 5|CubicTo 17.7429 5 20 7.25708 20 10|Fill|End"},
      {"arc flags written together", R"svg(<svg><path d="M10 10a5 5 0 1110 0"/></svg>)svg",
       std::string(kHead) +
           "MoveTo 10 10|CubicTo 10 7.25708 12.2571 5 15 5|CubicTo 17.7429 5 20 7.25708 20 10|Fill|End"},
      {"quadratic and smooth curves", R"svg(<svg fill="none" stroke="#000"><path d="M0 0Q3 6 6 0T12 0"/></svg>)svg",
       std::string(kHead) + "MoveTo 0 0|CubicTo 2 4 4 4 6 0|CubicTo 8 -4 10 -4 12 0|Stroke|End"},
      {"text needs a font size", R"svg(<svg><text x="1" y="2">Hi</text></svg>)svg", ""},
      {"text scaled by its group",
       R"svg(<svg><g transform="scale(2)"><text font-size="12" x="1" y="2">Hi</text></g></svg>)svg",
       std::string(kHead) + "Text 2 4 24 0 flags=0 \"Hi\"|End"},
      {"text colour, anchor and weight",
       R"svg(<svg><text font-size="10" fill="#00f" text-anchor="middle" font-weight="700"> a b </text></svg>)svg",
       std::string(kHead) + "Color 0000FFFF|Text 0 0 10 0 flags=5 \"a b\"|ColorReset|End"},
      {"filtered text is not drawn",
       R"svg(<svg><text font-size="10" filter="url(#f)">x</text><path d="M1 1L2 2"/></svg>)svg",
       std::string(kHead) + "MoveTo 1 1|LineTo 2 2|Fill|End"},
      {"definitions hidden, gradient's first stop colour used",
       R"svg(<svg><defs><linearGradient id="g"><stop offset="0" stop-color="#00ff00" stop-opacity="0.5"/>)svg"
       R"svg(<stop stop-color="#0000ff"/></linearGradient><rect width="5" height="5"/></defs>)svg"
       R"svg(<rect width="4" height="4" fill="url(#g)"/></svg>)svg",
       std::string(kHead) + "Color 00FF0080|MoveTo 0 0|LineTo 4 0|LineTo 4 4|LineTo 0 4|ClosePath|Fill|ColorReset|End"},
      {"comments and unknown elements are skipped",
       R"svg(<?xml version="1.0"?><!-- <path d="M9 9L8 8"/> --><svg><title>t</title><line x1="1" y1="2" x2="3" y2="4"/></svg>)svg",
       std::string(kHead) + "MoveTo 1 2|LineTo 3 4|Fill|End"},
      {"a document cut inside a tag keeps what came before", R"svg(<svg><path d="M0 0L5 5"/><path d="M1)svg",
       std::string(kHead) + "MoveTo 0 0|LineTo 5 5|Fill|End"},
      {"width and height give the view box",
       R"svg(<svg width="32" height="16"><polygon points="1,1 3,1 3,3"/></svg>)svg",
       "ViewBox 0 0 32 16|StrokeWidth 2|MoveTo 1 1|LineTo 3 1|LineTo 3 3|ClosePath|Fill|End"},
      {"odd trailing number ends a polyline", R"svg(<svg><polyline points="1 1 2 2 3"/></svg>)svg",
       std::string(kHead) + "MoveTo 1 1|LineTo 2 2|Fill|End"},
      {"an overflowing number ends the path data", R"svg(<svg><path d="M0 0L1e39 5L3 3"/></svg>)svg",
       std::string(kHead) + "MoveTo 0 0|Fill|End"},
      {"a shape that overflows when transformed is dropped",
       R"svg(<svg><rect width="3e38" height="4" transform="scale(10)"/><rect width="2" height="2"/></svg>)svg",
       std::string(kHead) + "MoveTo 0 0|LineTo 2 0|LineTo 2 2|LineTo 0 2|ClosePath|Fill|End"},
      {"nothing drawable", R"svg(<svg viewBox="0 0 10 10"><desc>empty</desc></svg>)svg", ""},
  };
  for (const Case& c : cases) {
    bool ok = false;
    std::string got = Ops(c.svg, &ok);
    // Ties the return value to the output, so a row cannot pass with true and an empty stream or
    // with false and leftover records.
    EXPECT_EQ(ok, !c.ops.empty()) << c.name;
    EXPECT_EQ(got, c.ops) << c.name;
  }
}

TEST(SvgToDrawOps, AppendsToTheBuilderAndRejectsEmptyInput) {
  DrawOpsBuilder b;
  // Puts one 2-byte record in the builder first, so the checks below can tell appending from
  // overwriting.
  b.End();
  EXPECT_FALSE(SvgToDrawOps(base::Str(), &b));
  EXPECT_FALSE(SvgToDrawOps(base::Str(""), &b));
  EXPECT_FALSE(SvgToDrawOps(base::Str("<svg><g/></svg>"), &b));
  EXPECT_FALSE(SvgToDrawOps(base::Str("<svg><path d=\"M0 0\"/></svg>"), nullptr));
  // Still only the End record: the rejected documents added no bytes, not even a view box.
  EXPECT_EQ(b.Len(), 2);
  ASSERT_TRUE(SvgToDrawOps(base::Str("<svg><path d=\"M0 0L1 1\"/></svg>"), &b));
  // Skips the 2 bytes that were there before; the new stream begins with its own view box.
  EXPECT_EQ(testing_ops::OpsText(b.Data() + 2, b.Len() - 2), std::string(kHead) + "MoveTo 0 0|LineTo 1 1|Fill|End");
}

// The end point of the first record (MoveTo) after the view box and stroke width.
void FirstMove(const DrawOpsBuilder& b, float* x, float* y) {
  // A fatal assertion leaves only this helper, not the calling test, and x and y then keep the
  // values the caller gave them. 34 bytes are the 24 before the move plus its 10: a 2-byte head
  // and two 4-byte floats.
  ASSERT_GE(b.Len(), 34);
  ASSERT_EQ(b.Data()[24], DrawOpMoveTo);
  *x = F32At(b.Data() + 26);
  *y = F32At(b.Data() + 30);
}

TEST(SvgToDrawOps, RotationAboutACentre) {
  DrawOpsBuilder b;
  // (12, 0) is (0, -12) from the centre; a quarter turn makes that (12, 0), so the point lands on
  // (24, 12).
  ASSERT_TRUE(SvgToDrawOps(base::Str(R"svg(<svg><path transform="rotate(90 12 12)" d="M12 0L12 1"/></svg>)svg"), &b));
  float x = 0, y = 0;
  FirstMove(b, &x, &y);
  // A tolerance is used because the sine and cosine of 90 degrees are not exact in floating point.
  EXPECT_NEAR(x, 24, 1e-4);
  EXPECT_NEAR(y, 12, 1e-4);
}

TEST(SvgToDrawOps, SeventeenthNestedGroupUsesTheRootContext) {
  std::string svg = "<svg>";
  // Each group moves its content one unit right, so the x of a path's MoveTo tells how many
  // translations were in force when it was drawn.
  for (int i = 0; i < 20; i++) svg += R"svg(<g transform="translate(1 0)"><path d="M0 0L0 1"/>)svg";
  for (int i = 0; i < 20; i++) svg += "</g>";
  svg += R"svg(<path d="M0 5L0 6"/></svg>)svg";
  DrawOpsBuilder b;
  ASSERT_TRUE(SvgToDrawOps(base::Str(svg.data(), int(svg.size())), &b));
  std::vector<float> xs;
  // Walks the records from the first one after the 24-byte start. Steps of 10 and 2 are enough
  // because these paths produce only moves, lines, fills and the end; a curve or colour record
  // would throw the walk out of step. The bound keeps the float read inside the buffer.
  for (int at = 24; at + 10 <= b.Len(); at += b.Data()[at] == DrawOpMoveTo || b.Data()[at] == DrawOpLineTo ? 10 : 2) {
    if (b.Data()[at] == DrawOpMoveTo) xs.push_back(F32At(b.Data() + at + 2));
  }
  std::vector<float> want;
  // Levels 1 to 16 give x = 1 to 16; levels 17 to 20 give 0, not 16, since they do not inherit
  // from the sixteenth group.
  for (int level = 1; level <= 20; level++) want.push_back(level <= 16 ? float(level) : 0.f);
  want.push_back(0);  // after all groups closed: the root again
  EXPECT_EQ(xs, want);
}

TEST(SvgToDrawOps, ConversionStopsAtTheMillionthPoint) {
  std::string svg = "<svg><polyline points=\"";
  // Fifty points more than the limit, so the length check below fails if the surplus is converted.
  for (int i = 0; i < kSvgMaxPoints + 50; i++) svg += "1 1 ";
  svg += "\"/></svg>";
  DrawOpsBuilder b;
  // Reaching the limit still counts as success, and the shortened shape gets its Fill and End.
  ASSERT_TRUE(SvgToDrawOps(base::Str(svg.data(), int(svg.size())), &b));
  // The view box and stroke width, a million 10-byte point records, Fill and End.
  EXPECT_EQ(b.Len(), 24 + 10 * kSvgMaxPoints + 2 + 2);
}

}  // namespace
}  // namespace vorn
