// What the questionnaire's parts share: the application table of published sizes, the metrics
// record of a size, element ids, the three text styles, the last step of every part, and the
// root. The size table never holds more than 128 entries (a full table is emptied before the
// next questionnaire joins), so an application that makes questionnaires without end keeps a
// bounded table; a questionnaire dropped from it follows its own size until its root builds again.

#include "vorn/component/questionnaire.h"

#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/questionnaire_controls.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/base_theme.h"

namespace vorn::component {

// --- Sizes ---

QuestionnaireSizeEntry* QuestionnairePublishSize(App* app, Entity<QuestionnaireState> state, UiSize size) {
  QuestionnaireSizes* table = AppGlobalEnsure<QuestionnaireSizes>(app);
  if (!table) return nullptr;
  const u64 key = state.id.Word();
  for (QuestionnaireSizeEntry& e : table->entries) {
    if (e.state == key) {
      e.size = size;
      return &e;
    }
  }
  if (table->entries.Size() >= kQuestionnaireSizesMax) table->entries.Clear();
  if (!table->entries.Append(QuestionnaireSizeEntry{key, size})) return nullptr;
  return &table->entries[table->entries.Size() - 1];
}

UiSize QuestionnaireResolveSize(const App* app, const QuestionnairePart& part) {
  if (part.size_set) return part.size;
  if (const QuestionnaireSizes* table = AppGlobalGet<QuestionnaireSizes>(app)) {
    const u64 key = part.state.id.Word();
    for (const QuestionnaireSizeEntry& e : table->entries) {
      if (e.state == key) return e.size;
    }
  }
  return UiSize::Medium();
}

namespace questionnaire {

// --- Metrics ---

namespace {

QuestionnaireMetrics ExplicitMetrics(f32 p, const RadiusTokens& r) {
  return QuestionnaireMetrics{{p, p, 0.5f * p, 0.625f * p, 0.125f * p, 0.75f * p, 0.625f * p, 2.75f * p, r.lg, p,
                               0.5f * p, 0.875f * p, 1.25f * p, 0.625f * p, r.md}};
}

}  // namespace

QuestionnaireMetrics Metrics(UiSize size, const App* app) {
  const base_theme::Theme& theme = PartTheme(app);
  const SpacingTokens& s = theme.spacing;
  const RadiusTokens& r = theme.radius;
  switch (size.kind) {
    case 0:
      return ExplicitMetrics(size.value, r);
    case 1:
      return QuestionnaireMetrics{{s.sm, s.sm, s.xs, s.xs + s.xxs, s.xxs, s.sm, s.xs, s.xs + s.xl, r.md, s.md,
                                   s.xs + s.xxs / 2, s.sm + s.xxs, s.lg, s.sm, r.sm}};
    case 2:
      return QuestionnaireMetrics{{s.md, s.md, s.xs + s.xxs, s.sm, s.xxs, s.sm + s.xxs, s.sm, s.xs + s.xxl, r.lg,
                                   s.md + s.xxs, s.xs + s.xxs, s.md, s.lg + s.xxs, s.sm + s.xxs / 2, r.md}};
    case 4:
      return QuestionnaireMetrics{{s.xl, s.xl, s.sm + s.xxs, s.md, s.xs, s.lg, s.md, s.lg + s.xxl, r.xl, s.lg + s.xxs,
                                   s.sm + s.xxs, s.lg, s.xl, s.md, r.lg}};
    default:
      return QuestionnaireMetrics{{s.lg, s.lg, s.sm, s.sm + s.xxs, s.xxs, s.md, s.sm + s.xxs, s.md + s.xxl, r.lg, s.lg,
                                   s.sm, s.md + s.xxs, s.lg + s.xs, s.sm + s.xxs, r.md}};
  }
}

// --- Ids and theme ---

base::Str ElementId(Ctx* ctx, Entity<QuestionnaireState> state, base::Str part) {
  return base::StrDup(CtxArena(ctx), base::fmt("questionnaire-%d-%s", state.id.index, part));
}

const base_theme::Theme& PartTheme(const App* app) {
  if (const base_theme::Theme* g = BaseThemeGlobal(app)) return *g;
  static const base_theme::Theme defaults;
  return defaults;
}

// --- Text styles ---

f32 StoredFont(const Ctx* ctx, f32 px) { return px * 16 / UiRem(ctx); }

namespace {

void ApplyToken(El* el, const Ctx* ctx, const TextStyleToken& token) {
  el->Font(StoredFont(ctx, token.size));
  if (token.size > 0) el->LineHeight(token.line_height / token.size);
}

// The token of a preset by its column (1 to 4; anything else medium).
const TextStyleToken& TokenOf(u8 kind, const TextStyleToken* const columns[4]) {
  return *columns[kind >= 1 && kind <= 4 ? kind - 1 : 2];
}

}  // namespace

void TitleTextStyle(El* el, const Ctx* ctx, UiSize size) {
  if (!el) return;
  const TypographyTokens& t = PartTheme(CtxApp(ctx)).typography;
  if (size.kind == 0) el->Font(StoredFont(ctx, 1.125f * size.value));
  else {
    const TextStyleToken* columns[4] = {&t.sm, &t.md, &t.lg, &t.xl};
    ApplyToken(el, ctx, TokenOf(size.kind, columns));
  }
  el->Weight(500);
}

void SecondaryTextStyle(El* el, const Ctx* ctx, UiSize size) {
  if (!el) return;
  const TypographyTokens& t = PartTheme(CtxApp(ctx)).typography;
  if (size.kind == 0) {
    el->Font(StoredFont(ctx, 0.875f * size.value));
    return;
  }
  const TextStyleToken* columns[4] = {&t.xs, &t.xs, &t.sm, &t.md};
  const TextStyleToken& token = TokenOf(size.kind, columns);
  ApplyToken(el, ctx, token);
  el->Weight(token.weight);
}

void ProgressTextStyle(El* el, const Ctx* ctx, UiSize size) {
  if (!el) return;
  const TypographyTokens& t = PartTheme(CtxApp(ctx)).typography;
  if (size.kind == 0) el->Font(StoredFont(ctx, 0.75f * size.value));
  else {
    const TextStyleToken* columns[4] = {&t.xs, &t.xs, &t.xs, &t.sm};
    ApplyToken(el, ctx, TokenOf(size.kind, columns));
  }
  el->Weight(500);
}

// --- The last step of every part ---

void FinishPart(const QuestionnairePart& part, El* el, El* own_content) {
  if (!el) return;
  part.refine.ApplyTo(el);
  if (part.refine_hook) part.refine_hook(el, part.refine_hook_data);
  if (part.children.Size() == 0 && own_content) el->Child(own_content);
  for (El* c : part.children) el->Child(c);
}

void RootKeyDown(QuestionnaireState* state, Ctx* ctx, const KeyEvent* event) {
  if (!state) return;
  // The key handler clears the event's propagate flag when it takes the key.
  QuestionnaireHandleKeyDown(Entity<QuestionnaireState>{state->self}, const_cast<KeyEvent*>(event), ctx);
}

}  // namespace questionnaire

// --- The root ---

Questionnaire* Questionnaire::New(Ctx* ctx, Entity<QuestionnaireState> state) {
  return QuestionnairePartNew<Questionnaire>(ctx, state);
}

El* Questionnaire::IntoEl() {
  // The root never reads the table: it is what fills it.
  const UiSize resolved = size_set ? size : UiSize::Medium();
  App* app = CtxApp(ctx);
  QuestionnairePublishSize(app, state, resolved);
  const questionnaire::QuestionnaireMetrics m = questionnaire::Metrics(resolved, app);
  El* el = Div(arena);
  if (el) {
    el->Id(questionnaire::ElementId(ctx, state, base::Str("root")))
        ->Role(RoleForm)
        ->KeyContext(base::Str("Questionnaire"));
    el->OnKeyDown(Listen(state, &questionnaire::RootKeyDown));
    el->MinW(0)->FlexCol()->Gap(m[questionnaire::RootGap])->W(kSizeFull);
    if (const QuestionnaireState* s = EntityGet(app, state)) el->FocusId(s->focus_handle);
    questionnaire::FinishPart(*this, el);
  }
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
