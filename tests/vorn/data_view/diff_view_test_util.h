// A diff viewer in a headless window for the viewer's tests: a view entity that builds one Diff
// a frame with the options a test sets, keeps the frame's root element, and writes down what the
// viewer's callbacks were told.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vorn/component/component_test.h"
#include "vorn/data_view/diff_state_test_util.h"
#include "vorn/data_view/diff_view.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

// A literal as a string of the frame's kind (literals outlive every frame).
inline base::Str L(const char* s) { return base::Str(s); }

struct DvView {
  Entity<DiffState> state{kNoEntity};
  std::function<void(Diff*)> configure;
  El* root = nullptr;
  int renders = 0;
  bool hidden = false;  // the page is drawn without the viewer

  static El* Render(DvView* v, Ctx* ctx) {
    v->renders++;
    El* page = Div(ctx->arena)->SizeFull()->FlexCol();
    if (v->hidden) return page;
    Diff* d = Diff::New(ctx, v->state);
    if (v->configure) v->configure(d);
    v->root = d->IntoEl();
    return page->Child(v->root);
  }
};

// What the callbacks saw, one line each.
struct DvLog {
  std::vector<std::string> lines;
  bool text_click_result = false;

  static std::string Pos(const DiffLinePosition& p) {
    return std::string(p.side == DiffSide::Original ? "o" : "m") + std::to_string(p.line);
  }
  static void Hover(Ctx*, const DiffTextPosition* p, Modifiers m, void* data) {
    auto* log = static_cast<DvLog*>(data);
    std::string w = "hover ";
    w += p ? Pos(p->position) + ":" + std::to_string(p->offset) : "none";
    if (m.shift) w += " shift";
    log->lines.push_back(w);
  }
  static bool TextClick(Ctx*, const DiffTextPosition* p, const ClickEvent*, void* data) {
    auto* log = static_cast<DvLog*>(data);
    log->lines.push_back("text " + Pos(p->position) + ":" + std::to_string(p->offset));
    return log->text_click_result;
  }
  static void LineClick(Ctx*, const DiffLinePosition* p, const ClickEvent*, void* data) {
    static_cast<DvLog*>(data)->lines.push_back("line " + Pos(*p));
  }
  static void AddAnnotation(Ctx*, const DiffLineRange* r, void* data) {
    static_cast<DvLog*>(data)->lines.push_back("add " + std::string(r->side == DiffSide::Original ? "o" : "m") +
                                               std::to_string(r->line) + "-" + std::to_string(r->end_line));
  }
  std::string Take() {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : ", ") + l;
    lines.clear();
    return out;
  }
};

class DiffViewTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    view_entity = EntityNew<DvView>(app);
    view = EntityGet(app, view_entity);
    view->state = EntityNewState<DiffState>(app);
    S()->Bind(app, view->state.id);
    // Every line shown: the tests that fold say so.
    S()->WithContextLines(false, 3);
  }
  void Open(float width = 800, float height = 600) {
    w = TestWindowOpen(app, view_entity.id, width, height, 1);
    ASSERT_NE(w, nullptr);
    ComponentUseWindow(w);
    Frame();
  }
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  DiffState* S() { return EntityGet(app, view->state); }
  // A theme colour by key, foreground colours included.
  Rgba Token(const char* key) const {
    const Rgba* c = ThemeColorAt(t, ThemeColorIndex(base::Str(key)));
    return c ? *c : RgbaBlack();
  }
  // Parses the patch into the state, prepares its presentation at once and draws.
  void Patch(const std::string& patch) {
    ASSERT_TRUE(difftest::SetPatch(S(), patch));
    S()->EnsurePresentation();
    if (w) Frame();
  }
  El* Find(const char* id) { return ComponentFindId(view->root, id); }
  // Every element with the id, in tree order.
  void FindAll(El* el, const char* id, std::vector<El*>* out, int depth = 0) {
    if (!el || depth > 64) return;
    if (ComponentIdIs(el, id)) out->push_back(el);
    for (El* c = el->firstChild; c; c = c->next) FindAll(c, id, out, depth + 1);
  }
  std::vector<El*> All(const char* id) {
    std::vector<El*> out;
    FindAll(view->root, id, &out);
    return out;
  }
  // The first element (tree order) whose own text is `text`.
  El* FindText(El* el, const std::string& text, int depth = 0) {
    if (!el || depth > 64) return nullptr;
    if (el->text.len == int(text.size()) && std::string(el->text.s, size_t(el->text.len)) == text) return el;
    for (El* c = el->firstChild; c; c = c->next) {
      if (El* f = FindText(c, text, depth + 1)) return f;
    }
    return nullptr;
  }
  El* FindText(const std::string& text) { return FindText(view->root, text); }
  static base::PointF Centre(const El* el) {
    return {el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2};
  }
  void Click(base::PointF at, Modifiers m = {}, int count = 1) {
    TestSimulateMouseDown(w, at, MouseLeft, m, count);
    TestSimulateMouseUp(w, at, MouseLeft, m, count);
    Frame();
  }

  Entity<DvView> view_entity{kNoEntity};
  DvView* view = nullptr;
  Window* w = nullptr;
  DvLog log;
};

}  // namespace vorn::component
