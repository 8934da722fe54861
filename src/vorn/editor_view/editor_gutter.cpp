// The gutter's geometry and cells. Until its columns exist they are all 0 wide: the gutter
// width is 0 and no cell is made, while the gap between gutter and text is the one a code editor
// or a numbered text area keeps, so the text sits where it will sit once the columns arrive.

#include "vorn/editor_view/editor_gutter.h"

#include "vorn/editor_view/editor_style.h"
#include "vorn/text/input_state.h"

namespace vorn {

EditorGutterGeometry EditorGutterMeasure(Ctx*, InputState* s, const InputEditorStyle&, bool lineNumbers, f32) {
  EditorGutterGeometry g;
  if (!s) return g;
  g.on_right = s->gutterOnRight;
  g.padding = lineNumbers || s->layoutMode.kind == LayoutModeCodeEditor ? kEditorGutterPadding : 0;
  s->gutterWidth = g.width;
  return g;
}

El* EditorGutterCell(Ctx*, InputState*, const EditorGutterGeometry& g, int, bool, f32) {
  (void)g;
  return nullptr;
}

}  // namespace vorn
