#pragma once
// What the questionnaire tests share: an application with a questionnaire entity and a recorder
// of its events (copied out of the temp arena as they arrive), answers written as short texts
// ("x,y|free"), and a headless window whose root shows every choice as its control, every
// free-text field as a bound input, and runs the questionnaire's keys.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "test_str.h"
#include "vorn/elements/element.h"
#include "vorn/elements/state_style.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/questionnaire_controls.h"
#include "vorn/headless_components/questionnaire_state.h"
#include "vorn/headless_components/radio.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

// "x,y|free": the choice ids in order, then the free text after a bar when there is one.
inline std::string AnswerText(const QuestionnaireAnswer& a) {
  std::string out;
  for (int i = 0; i < a.choice_count; i++) out += (i ? "," : "") + Text(a.choices[i]);
  if (a.freeform.len > 0) out += "|" + Text(a.freeform);
  return out;
}

inline std::string AnswerOf(const QuestionnaireState* s, const char* item) {
  QuestionnaireAnswer a;
  if (!s->Answer(item, base::GetTempArena(), &a)) return "<unknown>";
  return AnswerText(a);
}

struct HeardEvent {
  QuestionnaireEventKind kind;
  std::string from, to, item, answer;
  QuestionnaireAnswerStatus status;
  std::vector<std::string> submitted;  // "id=answer" per entry
};

struct QuestionnaireRecorder {
  std::vector<HeardEvent> events;
  static void On(QuestionnaireRecorder* r, Ctx*, const QuestionnaireEvent* e) {
    HeardEvent h{e->kind, Text(e->from_item), Text(e->to_item), Text(e->item_id), AnswerText(e->answer), e->status, {}};
    for (int i = 0; i < e->submission.count; i++)
      h.submitted.push_back(Text(e->submission.entries[i].item_id) + "=" + AnswerText(e->submission.entries[i].answer));
    r->events.push_back(h);
  }
  std::vector<QuestionnaireEventKind> Kinds() const {
    std::vector<QuestionnaireEventKind> out;
    for (const HeardEvent& e : events) out.push_back(e.kind);
    return out;
  }
};

// The root of a test window: every visible item in a column (its own focus target), its choices
// as controls in a row, its field as an input, and the questionnaire's keys on the root.
struct QuestionnaireView {
  Entity<QuestionnaireState> q;
  std::map<std::string, Bounds> bounds;  // "item/choice" and "item/field"
  std::map<std::string, QuestionnaireChoiceControl> built;
  std::vector<std::pair<int, int>> only;  // (item, choice) to build; empty: all of them
  const RadioStyles* radio_styles = nullptr;
  const CheckboxStyles* checkbox_styles = nullptr;

  static void OnKey(QuestionnaireView* v, Ctx* ctx, const KeyEvent* e) {
    QuestionnaireHandleKeyDown(v->q, const_cast<KeyEvent*>(e), ctx);
  }

  bool Wanted(int k, int c) const {
    if (only.empty()) return true;
    for (const auto& p : only)
      if (p.first == k && p.second == c) return true;
    return false;
  }

  // The test's state styles, resolved as a styled questionnaire would from the choice's state.
  void Style(El* el, const QuestionnaireChoiceControl& ctl, const QuestionnaireChoiceState& st) const {
    const StateStyle* checked = ctl.is_radio ? (radio_styles ? &radio_styles->checked : nullptr)
                                             : (checkbox_styles ? &checkbox_styles->checked : nullptr);
    const StateStyle* disabled = ctl.is_radio ? (radio_styles ? &radio_styles->disabled : nullptr)
                                              : (checkbox_styles ? &checkbox_styles->disabled : nullptr);
    const StateStyle* layers[2] = {st.selected ? checked : nullptr, st.disabled ? disabled : nullptr};
    StateStyle s = StateStyleResolve(StateStyle{}, layers, 2);
    if (s.mask != 0) el->Refine(s.style, s.mask);
  }

  static El* Render(QuestionnaireView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol()->Gap(8)->Pad(8);
    root->KeyContext("Questionnaire")->OnKeyDown(Listen(Entity<QuestionnaireView>{ctx->self}, &OnKey));
    QuestionnaireState* s = EntityGet(ctx->app, v->q);
    if (!s) return root;
    v->built.clear();
    for (int k = 0; k < s->item_count; k++) {
      if (!s->Visible(k)) continue;
      El* row = Div(ctx->arena)->FlexRow()->Gap(6)->FocusId(s->runtime[k].item_focus)->TabIndex(-1);
      for (int c = 0; c < s->items[k].choices.len; c++) {
        if (!v->Wanted(k, c)) continue;
        std::string key = Text(s->items[k].id) + "/" + Text(s->items[k].choices[c].id);
        QuestionnaireChoiceControl ctl;
        base::Str id = base::StrDup(ctx->arena, base::Str(key.data(), int(key.size())));
        if (!QuestionnaireChoiceControl::New(ctx, v->q, s->items[k].id, s->items[k].choices[c].id, id, &ctl)) continue;
        QuestionnaireChoiceState st;
        s->ChoiceState(s->items[k].id, s->items[k].choices[c].id, &st);
        v->Style(ctl.el, ctl, st);
        row->Child(ctl.el->W(20)->H(20)->BoundsOut(&v->bounds[key]));
        v->built[key] = ctl;
      }
      if (InputState* input = s->InputStateOf(s->items[k].id)) {
        std::string key = Text(s->items[k].id) + "/field";
        row->Child(Div(ctx->arena)->W(120)->H(20)->BindInput(input)->BoundsOut(&v->bounds[key]));
      }
      root->Child(row);
    }
    return root;
  }
};

struct QuestionnaireFixture {
  App* app = nullptr;
  Entity<QuestionnaireState> q;
  QuestionnaireState* s = nullptr;
  Entity<QuestionnaireRecorder> rec;
  Entity<QuestionnaireView> view;
  Window* w = nullptr;
  Ctx ctx;                                // the application alone: no window, so no focus moves and no timers
  std::vector<std::pair<int, int>> only;  // the controls the window builds, when not all of them

  explicit QuestionnaireFixture(const std::vector<QuestionnaireItemDefinition>& items) {
    app = TestAppNew();
    QuestionnaireSchemaError e = QuestionnaireStateNew(app, items.data(), int(items.size()), &q);
    EXPECT_EQ(int(e.kind), 0) << Text(QuestionnaireSchemaErrorMessageTemp(e));
    s = EntityGet(app, q);
    rec = EntityNewState<QuestionnaireRecorder>(app);
    EntitySubscribeRaw(app, q.id, AppGlobalKey<QuestionnaireEvent>(), Listen(rec, &QuestionnaireRecorder::On));
    ctx.app = app;
  }
  // The tests' fields outlive the window: the focused one lets go of it first.
  ~QuestionnaireFixture() {
    if (w && w->focusedInput) InputBlur(w->focusedInput, app, w);
    TestAppFree(app);
  }

  // Opens the window whose root shows the questionnaire; ctx then carries it.
  Window* Open(float width = 480, float height = 240) {
    view = EntityNew<QuestionnaireView>(app);
    EntityGet(app, view)->q = q;
    EntityGet(app, view)->only = only;
    w = TestWindowOpen(app, view.id, width, height, 1);
    ctx.window = w;
    ctx.arena = nullptr;
    return w;
  }
  QuestionnaireView* View() { return EntityGet(app, view); }
  QuestionnaireRecorder* Rec() { return EntityGet(app, rec); }
  base::PointF Centre(const std::string& key) {
    const Bounds& b = View()->bounds[key];
    return base::PointF{b.x + b.w / 2, b.y + b.h / 2};
  }
  FocusHandle ChoiceHandle(const char* item, const char* choice) { return *s->ChoiceFocusHandle(item, choice); }
  FocusHandle ItemHandle(const char* item) { return *s->ItemFocusHandle(item); }
};

}  // namespace vorn
