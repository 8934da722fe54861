// What the styled questionnaire tests share: a headless window whose view builds every part of
// every question each frame, as a caller of the library does (the state decides which question
// shows), a recorder of the state's events, and finders over the last frame's tree by the part
// names of the element ids. Names carry a "Qv" prefix for the folder's unity build.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/questionnaire.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/questionnaire_state.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

using QvItem = QuestionnaireItemDefinition;
using QvChoice = QuestionnaireChoiceDefinition;

// An item with the choices "a", "b", "c", ... labelled "Choice A", "Choice B", ...
inline QvItem QvItemOf(const char* id, const char* title, int choices, bool multiple, bool required) {
  static const char* const kIds[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
  static const char* const kLabels[] = {"Choice A", "Choice B", "Choice C", "Choice D", "Choice E", "Choice F",
                                        "Choice G", "Choice H", "Choice I", "Choice J", "Choice K", "Choice L"};
  QvItem item = QvItem::New(id, title).WithMultiple(multiple).WithRequired(required);
  for (int i = 0; i < choices && i < 12; i++) item = item.WithChoice(QvChoice::New(kIds[i], kLabels[i]));
  return item;
}

struct QvView {
  Entity<QuestionnaireState> q{kNoEntity};
  bool root_size_set = false;
  UiSize root_size;
  El* root = nullptr;  // the questionnaire's root of the last frame

  static El* Render(QvView* v, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    El* page = Div(ctx->arena)->SizeFull()->Pad(16)->Bg(BackgroundSolidOf(t.background));
    Questionnaire* root = Questionnaire::New(ctx, v->q);
    if (v->root_size_set) root->WithSize(v->root_size);
    root->Child(QuestionnaireProgress::New(ctx, v->q)->IntoEl());
    if (const QuestionnaireState* s = EntityGet(ctx->app, v->q)) {
      for (int k = 0; k < s->item_count; k++) {
        const QvItem& def = s->items[k];
        QuestionnaireChoices* list = QuestionnaireChoices::New(ctx, v->q, def.id);
        for (int c = 0; c < def.choices.len; c++)
          list->Child(QuestionnaireChoice::New(ctx, v->q, def.id, def.choices[c].id)->IntoEl());
        QuestionnaireItem* item = QuestionnaireItem::New(ctx, v->q, def.id);
        item->Child(QuestionnaireTitle::New(ctx, v->q, def.id)->IntoEl());
        item->Child(QuestionnaireDescription::New(ctx, v->q, def.id)->IntoEl());
        item->Child(list->IntoEl());
        item->Child(QuestionnaireInput::New(ctx, v->q, def.id)->IntoEl());
        item->Child(QuestionnaireError::New(ctx, v->q, def.id)->IntoEl());
        root->Child(item->IntoEl());
      }
    }
    QuestionnaireActions* actions = QuestionnaireActions::New(ctx, v->q);
    actions->Child(QuestionnairePrevious::New(ctx, v->q)->IntoEl());
    actions->Child(QuestionnaireSkip::New(ctx, v->q)->IntoEl());
    actions->Child(QuestionnaireNext::New(ctx, v->q)->IntoEl());
    actions->Child(QuestionnaireSubmit::New(ctx, v->q)->IntoEl());
    root->Child(actions->IntoEl());
    v->root = root->IntoEl();
    return page->Child(v->root);
  }
};

struct QvRecorder {
  std::vector<QuestionnaireEventKind> kinds;
  static void On(QvRecorder* r, Ctx*, const QuestionnaireEvent* e) { r->kinds.push_back(e->kind); }
};

// An application with its theme, one questionnaire and a window showing it.
struct QvWindow {
  App* app = nullptr;
  Entity<QuestionnaireState> q{kNoEntity};
  QuestionnaireState* s = nullptr;
  Entity<QvView> view{kNoEntity};
  Entity<QvRecorder> rec{kNoEntity};
  Window* w = nullptr;
  Ctx ctx;  // the application and the window, for calling the state as a handler would
  int width = 480, height = 480;

  explicit QvWindow(const std::vector<QvItem>& items, ThemeMode mode = ThemeModeLight) {
    app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    QuestionnaireSchemaError e = QuestionnaireStateNew(app, items.data(), int(items.size()), &q);
    EXPECT_EQ(int(e.kind), 0);
    s = EntityGet(app, q);
    rec = EntityNewState<QvRecorder>(app);
    EntitySubscribeRaw(app, q.id, AppGlobalKey<QuestionnaireEvent>(), Listen(rec, &QvRecorder::On));
    view = EntityNew<QvView>(app);
    View()->q = q;
    ctx.app = app;
  }
  // The tests' fields outlive the window: the focused one lets go of it first.
  ~QvWindow() {
    if (w && w->focusedInput) InputBlur(w->focusedInput, app, w);
    KeymapClear();
    TestAppFree(app);
  }
  QvWindow(const QvWindow&) = delete;
  QvWindow& operator=(const QvWindow&) = delete;

  // Opening draws the first frame.
  Window* Open() {
    w = TestWindowOpen(app, view.id, float(width), float(height), 1);
    ctx.window = w;
    return w;
  }
  // Draws one more frame whether or not anything asked for it.
  void Frame() {
    w->redraw = true;
    WindowDrawFrameHeadless(w, float(width), float(height));
  }
  QvView* View() { return EntityGet(app, view); }
  QvRecorder* Rec() { return EntityGet(app, rec); }
  El* Root() { return View()->root; }
  // The element of a part in the last frame ("progress", "item-q1", "Next", ...); null when absent.
  El* Part(const std::string& part) {
    std::string id = "questionnaire-" + std::to_string(q.id.index) + "-" + part;
    return ComponentFindId(Root(), id.c_str());
  }
  base::PointF Centre(const std::string& part) {
    El* el = Part(part);
    EXPECT_NE(el, nullptr) << part;
    if (!el) return base::PointF{0, 0};
    return base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2};
  }
  void Click(const std::string& part) { TestSimulateClick(w, Centre(part), Modifiers{}); }
};

// Every text of an element's subtree, joined by "|".
inline std::string QvTexts(const El* el) {
  std::string out;
  if (!el) return out;
  if (el->kind == ElText && el->text.len > 0) out = std::string(el->text.s, size_t(el->text.len));
  for (const El* c = el->firstChild; c; c = c->next) {
    std::string more = QvTexts(c);
    if (!more.empty()) out += (out.empty() ? "" : "|") + more;
  }
  return out;
}

// The part names of the direct children that carry a questionnaire id, in order ("Previous", ...).
inline std::vector<std::string> QvChildParts(const El* el) {
  std::vector<std::string> out;
  for (const El* c = el ? el->firstChild : nullptr; c; c = c->next) {
    std::string id = c->id.len > 0 ? std::string(c->id.s, size_t(c->id.len)) : std::string();
    size_t dash = id.rfind("questionnaire-", 0) == 0 ? id.find('-', 14) : std::string::npos;
    if (dash != std::string::npos) out.push_back(id.substr(dash + 1));
  }
  return out;
}

}  // namespace vorn::component
