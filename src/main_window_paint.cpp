// Painting the least main window: background, the folder as a heading and the names below it,
// folders in blue, until the window's bottom. Text goes through the text layout and the paint
// canvas, so it is measured and drawn with the same fonts as the rest of the kit.

#include "main_window.h"

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/text_draw.h"
#include "vorn/text/text_layout.h"

namespace {

using namespace vorn;

constexpr float kMargin = 16;
constexpr float kHeadingSize = 18;
constexpr float kNameSize = 14;

const Rgba kBackground{250, 250, 250, 255};
const Rgba kHeading{30, 30, 30, 255};
const Rgba kFolderText{40, 70, 140, 255};
const Rgba kFileText{50, 50, 50, 255};

// Draws one line of text with its top at y; returns the height it took.
float DrawLine(PaintCtx* pc, const std::string& text, float x, float y, float size, u16 style, Rgba color) {
  base::SizeF box{};
  TextLayout* layout =
      TextLayoutNew(pc, base::Str(text.data(), (int)text.size()), size, 0, false, style, 0, &box, kTextAlignLeft);
  if (!layout) return TextLineHeightOf(size, 0);
  TextLayoutDraw(pc, layout, x, y, color, false, 0);
  float h = box.h > 0 ? box.h : TextLineHeightOf(size, 0);
  TextLayoutRelease(layout);
  return h;
}

}  // namespace

void MainWindowPaint(vorn::PaintCtx* pc, const MainWindow* mw) {
  using namespace vorn;
  Bounds b{0, 0, pc->viewportW, pc->viewportH};
  CanvasFillRect(pc, b.x, b.y, b.w, b.h, kBackground);
  float y = b.y + kMargin;
  y += DrawLine(pc, mw->folder, b.x + kMargin, y, kHeadingSize, 7, kHeading) + 8;
  if (!mw->readable) {
    DrawLine(pc, "This folder cannot be read.", b.x + kMargin, y, kNameSize, 0, kFileText);
    return;
  }
  for (const std::string& name : mw->names) {
    if (y > b.y + b.h) break;  // below the window: nothing more shows
    bool folder = !name.empty() && name.back() == '/';
    y += DrawLine(pc, name, b.x + kMargin, y, kNameSize, 0, folder ? kFolderText : kFileText);
  }
}
